#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// [Sites]: the domains followed across runs, the visibility curve and the drop worth a look.

// How a position weighs in a domain's visibility: the built-in weights, the 2019 click-through
// study's curve, or the user's own list.
enum class TVisibilityCurve { Weights, Ctr2019, Custom };

struct TSitesSettings {
    QStringList mine;        // lower case, without "www.", in configured order
    QStringList competitors; // the same; an entry of `mine` is not repeated here
    TVisibilityCurve curve = TVisibilityCurve::Weights;
    QList<double> weights; // [Sites] Weights, for the custom curve
    int alertDrop = 5;
};

// The settings from their texts as config.ini holds them. Each bad value (an unknown curve, a weight
// that is no number, the custom curve without weights, a drop below 1) is added to `problems`
// (when given) naming its key, and its default is used.
TSitesSettings ParseSitesSettings(const QString& mine, const QString& competitors, const QString& curve,
                                  const QString& weights, const QString& alertDrop, QStringList* problems);
TSitesSettings SitesSettingsFromConfig(QStringList* problems);

// "[Sites] Curve" style names of the curves, as config.ini writes them.
QString VisibilityCurveName(TVisibilityCurve curve);
