#pragma once

#include "collect/features/SerpFeatures.h"

#include <QFrame>
#include <QList>
#include <QString>

class QLabel;
class QVBoxLayout;
class TRunController;

// The strip above a phrase tab's grid: one line per engine with the blocks its results page
// showed beside the links (a short label, and the count where it counts more than "it is
// there"), a mark when the page of one's own is cited by the AI overview or the featured snippet,
// and in the tool tip each block's full name, count, place and cited addresses. "Not visible"
// for a source that cannot see the blocks. Hidden on "All" and while the phrase has no line.
//
// GUI thread; follows the controller's features as the run reads them.
class TFeaturesStrip final : public QFrame {
    Q_OBJECT
public:
    explicit TFeaturesStrip(TRunController* controller, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(TFeaturesStrip)

    // The phrase of the active tab (kAllTabCaption: none).
    void SetPhrase(const QString& tabCaption);
    void Refresh();

    // One engine's line of the strip, and its tool tip (rich text, every page text escaped).
    // `myUrl`: the page of one's own, empty when none.
    static QString EngineLine(const QString& engine, const QList<TSerpFeature>& features,
                              const QString& myUrl);
    static QString EngineToolTip(const QList<TSerpFeature>& features);

private:
    TRunController* controller;
    QString phrase;
    QVBoxLayout* lines = nullptr;
    QList<QLabel*> labels;
};
