#include "settings/PaidSettings.h"

#include "settings/Settings.h"

namespace {

// The section's Device key: which results the sources ask for.
constexpr TTextSetting kDevice{u"", u"Device", u"desktop"};

} // namespace

qint32 DefaultMaxRps(TSourceKind kind) {
    return kind == TSourceKind::YandexCloud ? 10 : 5;
}

std::optional<double> ReadDecimal(const QString& text) {
    QString value = text.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    value.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || number < 0)
        return std::nullopt;
    return number;
}

TPaidParams LoadPaidParams(const QString& section, TSourceKind kind) {
    using namespace SettingsKeys;
    TPaidParams p;
    bool isNumber = false;
    const int rps = ReadSetting(InEngineSection(MaxRps, section)).trimmed().toInt(&isNumber);
    p.maxRps = isNumber && rps >= 0 ? rps : DefaultMaxRps(kind);
    p.retries = ReadSetting(InEngineSection(Retries, section), 0, 20);
    p.pricePer1000 = ReadDecimal(ReadSetting(InEngineSection(PricePer1000, section)));
    const QString device = ReadSetting(InEngineSection(kDevice, section)).trimmed().toLower();
    p.device = device == u"mobile" ? device : QStringLiteral("desktop");
    return p;
}

qint32 CacheHours() {
    return ReadSetting(SettingsKeys::CacheHours, 0, 1'000'000);
}

std::optional<double> ConfirmCostLimit() {
    return ReadDecimal(ReadSetting(SettingsKeys::ConfirmCost));
}
