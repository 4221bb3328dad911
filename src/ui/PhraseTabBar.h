#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <QTabBar>

// The phrase tabs above the results grid ("All" and one tab per phrase of the run): a tab bar
// that remembers its tabs' size hints. A tab bar lays out all its tabs again after every tab
// added or removed and asks each tab for its size hints, a style option and text metrics each
// time, so the tabs of a run of thousands of phrases took minutes to add. A tab's hints depend
// here only on its text, the font and the style (the tabs have no icons, buttons or style
// sheet), so they are kept by text until the font or the style changes. GUI thread.
class TPhraseTabBar final : public QTabBar {
    Q_OBJECT
public:
    explicit TPhraseTabBar(QWidget* parent = nullptr) : QTabBar(parent) {}
    Q_DISABLE_COPY_MOVE(TPhraseTabBar)

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void tabRemoved(int index) override;
    void changeEvent(QEvent* event) override;

private:
    mutable QHash<QString, QSize> fullHints;
    mutable QHash<QString, QSize> minimumHints;
    // The tab bar measures a tab's minimum by asking tabSizeHint for a shortened text in the
    // tab's place; that answer is the minimum's, not the tab's.
    mutable bool measuringMinimum = false;
};
