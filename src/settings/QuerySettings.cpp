#include "settings/QuerySettings.h"

#include "settings/PaidSettings.h"
#include "settings/Settings.h"
#include "settings/SourceSettings.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <optional>

using namespace SettingsKeys;

namespace {

struct TText {
    Q_DECLARE_TR_FUNCTIONS(QuerySettings)
};

bool IsRegionNumber(const QString& entry) {
    if (entry.isEmpty() || entry.size() > 9)
        return false;
    for (const QChar c : entry) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

std::optional<double> GeoOverlapValue(const QString& text) {
    const std::optional<double> value = ReadDecimal(text);
    if (!value || *value < 0.0 || *value > 1.0)
        return std::nullopt;
    return value;
}

} // namespace

QStringList SplitRegionList(const QString& text) {
    QStringList regions;
    for (const QString& part : text.split(u'|')) {
        const QString entry = part.trimmed();
        if (!entry.isEmpty() && !regions.contains(entry))
            regions.append(entry);
    }
    return regions;
}

QStringList EngineRegions(const QString& section) {
    return RegionsOf(section, LoadSourceParams(section),
                     ReadSetting(section == YandexRegion.section ? YandexRegion : GoogleRegion));
}

QStringList RegionsOf(const QString& section, const TSourceParams& source, const QString& regionList) {
    QStringList regions =
        SplitRegionList(source.Source == TSourceKind::DataForSeo ? source.ApiLocation : regionList);
    if (section == YandexRegion.section)
        regions.removeAll(QStringLiteral("0"));
    if (regions.isEmpty())
        regions.append(QString());
    return regions;
}

double GeoOverlapThreshold() {
    return GeoOverlapValue(ReadSetting(GeoOverlap)).value_or(0.6);
}

QStringList MarketplaceHosts() {
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    return ReadSetting(Marketplaces).split(separators, Qt::SkipEmptyParts);
}

QString CheckQuerySettings() {
    if (LoadSourceParams(YandexRegion.section.toString()).Source != TSourceKind::DataForSeo) {
        for (const QString& entry : SplitRegionList(ReadSetting(YandexRegion))) {
            if (!IsRegionNumber(entry))
                return TText::tr("[Yandex] Region: \"%1\" is not a region number; write the region "
                                 "codes as numbers separated by \"|\"")
                    .arg(entry);
        }
    }
    const QString overlap = ReadSetting(GeoOverlap);
    if (!overlap.trimmed().isEmpty() && !GeoOverlapValue(overlap))
        return TText::tr("[Query] GeoOverlap: \"%1\" is not a number from 0 to 1").arg(overlap);
    return QString();
}
