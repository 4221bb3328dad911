#pragma once

#include "app/VersionInfo.h"

#include <QDialog>
#include <QImage>

class QLabel;

// The About window: name, version, description, the maker's two links and the credits, in the
// program's palette, light or dark.
class TAboutForm final : public QDialog {
    Q_OBJECT
public:
    // `programPath` is the program file whose version is shown.
    explicit TAboutForm(QWidget* owner, const QString& programPath = RunningProgramPath());
    Q_DISABLE_COPY_MOVE(TAboutForm)

    // The two lines of the description, joined as the window shows them.
    static QString Description();

    // Where the rule is drawn, and its half-length fade: x = 150 - j and x = W - 150 + j
    // get the text colour moved Fade(j) / 255 of the way to the window colour for j = 0 .. 124
    // (grey level Fade(j) when black text stands on white).
    static constexpr int RuleY = 110;
    static int Fade(int j);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate(const QString& programPath);
    void FormShow();
    void DrawRule();
    void Label5Click();
    void Label6Click();
    void Label5MouseMove();
    void Label6MouseMove();
    void Image1MouseMove();
    void Panel2Click();
    void Highlight(QLabel* link, bool on);
    // The title's blue, made readable on the palette's background.
    QColor TitleColor() const;

    QLabel* background = nullptr;
    QLabel* productLabel = nullptr;
    QLabel* versionLabel = nullptr;
    QLabel* authorLabel = nullptr;
    QLabel* webLink = nullptr;
    QLabel* mailLink = nullptr;
    QLabel* descriptionLabel = nullptr;
    QLabel* copyrightLabel = nullptr;
    QLabel* rightsLabel = nullptr;
    QLabel* okButton = nullptr;
    QImage picture;
};
