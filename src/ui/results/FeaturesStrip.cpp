#include "ui/results/FeaturesStrip.h"

#include "collect/Engines.h"
#include "control/RunController.h"
#include "run/RunFeatures.h"
#include "run/TabFilter.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

using K = TSerpFeatureKind;

// A tool tip names at most this many cited addresses per block.
constexpr int kToolTipUrls = 10;

// Where a block stands, for the tool tip.
QString PlaceOf(const TSerpFeature& f) {
    if (f.feature == K::Sitelinks)
        return TFeaturesStrip::tr("result %1").arg(f.position);
    if (f.position <= 0)
        return TFeaturesStrip::tr("beside the results");
    if (f.position == 1)
        return TFeaturesStrip::tr("above the first result");
    return TFeaturesStrip::tr("before result %1").arg(f.position);
}

} // namespace

TFeaturesStrip::TFeaturesStrip(TRunController* runController, QWidget* parent)
    : QFrame(parent), controller(runController) {
    setObjectName(QStringLiteral("pnlFeatures"));
    setFrameShape(QFrame::StyledPanel);
    lines = new QVBoxLayout(this);
    lines->setContentsMargins(4, 2, 4, 2);
    lines->setSpacing(1);
    connect(controller, &TRunController::featuresRead, this, [this](const QList<TSerpFeature>& page) {
        if (!page.isEmpty() && page.front().phrase == phrase)
            Refresh();
    });
    connect(controller, &TRunController::featuresReset, this, &TFeaturesStrip::Refresh);
    connect(controller, &TRunController::myPageChanged, this, [this](const QString& keyword) {
        if (keyword == phrase)
            Refresh();
    });
    hide();
}

void TFeaturesStrip::SetPhrase(const QString& tabCaption) {
    phrase = tabCaption == kAllTabCaption ? QString() : tabCaption;
    Refresh();
}

void TFeaturesStrip::Refresh() {
    const QList<TSerpFeature> all =
        phrase.isNull() ? QList<TSerpFeature>() : controller->Features().OfPhrase(phrase);
    // The engines in the grid's order of its groups ("Яндекс" before "Google").
    QStringList engines;
    for (const TSerpFeature& f : all)
        if (!engines.contains(f.engine))
            engines.append(f.engine);
    std::sort(engines.begin(), engines.end(), std::greater<>());
    while (labels.size() > engines.size())
        delete labels.takeLast();
    while (labels.size() < engines.size()) {
        auto* label = new QLabel;
        label->setObjectName(QStringLiteral("lblFeatures%1").arg(labels.size()));
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        lines->addWidget(label);
        labels.append(label);
    }
    const QString myUrl = controller->MyPages().value(phrase).url;
    for (qsizetype e = 0; e < engines.size(); ++e) {
        QList<TSerpFeature> own;
        for (const TSerpFeature& f : all)
            if (f.engine == engines[e])
                own.append(f);
        labels[e]->setText(EngineLine(engines[e], own, myUrl));
        labels[e]->setToolTip(EngineToolTip(own));
    }
    setVisible(!engines.isEmpty());
}

QString TFeaturesStrip::EngineLine(const QString& engine, const QList<TSerpFeature>& features,
                                   const QString& myUrl) {
    QStringList parts;
    int sitelinked = 0;
    for (const TSerpFeature& f : features) {
        if (f.feature == K::Unavailable)
            return tr("%1: the blocks beside the results are not visible with this source")
                .arg(EngineCaption(engine));
        if (f.feature == K::Sitelinks) {
            ++sitelinked;
            continue;
        }
        parts << (IsSingleFeature(f.feature) ? FeatureShortLabel(f.feature)
                                             : tr("%1 %2").arg(FeatureShortLabel(f.feature)).arg(f.count));
    }
    if (sitelinked > 0)
        parts << tr("%1 %2").arg(FeatureShortLabel(K::Sitelinks)).arg(sitelinked);
    if (!myUrl.trimmed().isEmpty() && CitedUrls(features).contains(CitationKey(myUrl)))
        parts << tr("my page is cited");
    if (parts.isEmpty())
        return tr("%1: no blocks beside the results").arg(EngineCaption(engine));
    return tr("%1: %2").arg(EngineCaption(engine), parts.join(QStringLiteral(" · ")));
}

QString TFeaturesStrip::EngineToolTip(const QList<TSerpFeature>& features) {
    QStringList rows;
    for (const TSerpFeature& f : features) {
        if (f.feature == K::Unavailable)
            continue;
        QString row = tr("%1, %2").arg(FeatureWithCount(f), PlaceOf(f)).toHtmlEscaped();
        if (f.feature == K::AiOverview || f.feature == K::FeaturedSnippet) {
            for (qsizetype u = 0; u < f.urls.size() && u < kToolTipUrls; ++u)
                row += QStringLiteral("<br>&nbsp;&nbsp;") + f.urls[u].toHtmlEscaped();
            if (f.urls.size() > kToolTipUrls)
                row += QStringLiteral("<br>&nbsp;&nbsp;") +
                       tr("and %n more", nullptr, int(f.urls.size() - kToolTipUrls)).toHtmlEscaped();
        }
        rows << row;
    }
    return rows.isEmpty()
               ? QString()
               : QStringLiteral("<qt>") + rows.join(QStringLiteral("<br>")) + QStringLiteral("</qt>");
}
