#include "settings/SitesSettings.h"

#include "settings/Settings.h"
#include "settings/SettingsKeys.h"

#include <QCoreApplication>

#include <cmath>

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(SitesSettings)
};

// A comma-separated domain list as followed: lower case, no scheme, path or leading "www.", each
// entry once.
QStringList DomainList(const QString& text, const QStringList& taken) {
    QStringList out;
    for (QString entry : text.split(u',', Qt::SkipEmptyParts)) {
        entry = entry.trimmed().toLower();
        const qsizetype scheme = entry.indexOf(QStringLiteral("://"));
        if (scheme >= 0)
            entry.remove(0, scheme + 3);
        entry = entry.section(u'/', 0, 0);
        while (entry.endsWith(u'.'))
            entry.chop(1);
        if (entry.startsWith(QStringLiteral("www.")))
            entry.remove(0, 4);
        if (!entry.isEmpty() && !out.contains(entry) && !taken.contains(entry))
            out << entry;
    }
    return out;
}

void Add(QStringList* problems, const QString& text) {
    if (problems)
        problems->append(text);
}

} // namespace

QString VisibilityCurveName(TVisibilityCurve curve) {
    switch (curve) {
    case TVisibilityCurve::Weights:
        return QStringLiteral("weights");
    case TVisibilityCurve::Ctr2019:
        return QStringLiteral("ctr-2019");
    case TVisibilityCurve::Custom:
        return QStringLiteral("custom");
    }
    return {};
}

TSitesSettings ParseSitesSettings(const QString& mine, const QString& competitors, const QString& curve,
                                  const QString& weights, const QString& alertDrop, QStringList* problems) {
    TSitesSettings s;
    s.mine = DomainList(mine, {});
    s.competitors = DomainList(competitors, s.mine);
    const QString curveName = curve.trimmed().toLower();
    bool known = false;
    for (TVisibilityCurve c :
         {TVisibilityCurve::Weights, TVisibilityCurve::Ctr2019, TVisibilityCurve::Custom}) {
        if (curveName == VisibilityCurveName(c) || (curveName.isEmpty() && c == TVisibilityCurve::Weights)) {
            s.curve = c;
            known = true;
        }
    }
    if (!known)
        Add(problems, TText::tr("[Sites] Curve \"%1\" is not one of weights, ctr-2019, custom").arg(curve));
    const QStringList parts = weights.split(u',', Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        bool ok = false;
        const double w = part.trimmed().toDouble(&ok);
        if (!ok || w < 0 || !std::isfinite(w)) {
            Add(problems, TText::tr("[Sites] Weights: \"%1\" is not a weight (a number, 0 or more)")
                              .arg(part.trimmed()));
            s.weights.clear();
            break;
        }
        s.weights << w;
    }
    if (known && s.curve == TVisibilityCurve::Custom && parts.isEmpty())
        Add(problems, TText::tr("[Sites] Weights is empty, but [Sites] Curve is custom"));
    const QString drop = alertDrop.trimmed();
    if (!drop.isEmpty()) {
        bool ok = false;
        const int value = drop.toInt(&ok);
        if (!ok || value < 1)
            Add(problems,
                TText::tr("[Sites] AlertDrop \"%1\" is not a whole number of 1 or more").arg(alertDrop));
        else
            s.alertDrop = value;
    }
    return s;
}

TSitesSettings SitesSettingsFromConfig(QStringList* problems) {
    using namespace SettingsKeys;
    return ParseSitesSettings(ReadSetting(SitesMine), ReadSetting(SitesCompetitors), ReadSetting(SitesCurve),
                              ReadSetting(SitesWeights), ReadSetting(SitesAlertDrop), problems);
}
