#include "advice/ClusterRun.h"

#include "collect/Engines.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QHash>

QList<TClusterPhrase> ClusterInputOfRun(const TMemTable& mainTable, const QStringList& phrases,
                                        const QList<std::optional<qint64>>& frequencies,
                                        const QString& yandexName) {
    QList<TClusterPhrase> input;
    QHash<QString, qsizetype> indexOf;
    for (qsizetype i = 0; i < phrases.size(); ++i) {
        if (indexOf.contains(phrases[i]))
            continue;
        indexOf.insert(phrases[i], input.size());
        TClusterPhrase phrase;
        phrase.keyword = phrases[i];
        phrase.frequency = frequencies.value(i);
        input << phrase;
    }
    if (!mainTable.Active())
        return input;
    const int num = FieldIndexOf(TResultField::Num);
    const int engine = FieldIndexOf(TResultField::Engine);
    const int keyword = FieldIndexOf(TResultField::Keyword);
    const int url = FieldIndexOf(TResultField::Url);
    for (int row = 0; row < mainTable.RecordCount(); ++row) {
        const auto it = indexOf.constFind(mainTable.TextValue(row, keyword));
        if (it == indexOf.cend())
            continue;
        TClusterPhrase& phrase = input[*it];
        auto& list = mainTable.TextValue(row, engine) == yandexName ? phrase.yandex : phrase.google;
        list.append({mainTable.IntValue(row, num), mainTable.TextValue(row, url)});
    }
    return input;
}

std::optional<TClusterSettings> ReadClusterSettings(QStringList& errors) {
    TClusterSettingsText text;
    text.depth = ReadSettingText(SettingsKeys::ClustersDepth);
    text.strength = ReadSettingText(SettingsKeys::ClustersStrength);
    text.engine = ReadSetting(SettingsKeys::ClustersEngine);
    text.mode = ReadSetting(SettingsKeys::ClustersMode);
    text.excludeDomains = ReadSetting(SettingsKeys::ClustersExcludeDomains);
    return ParseClusterSettings(text, errors);
}

QString ClusterEngineLabel(TClusterEngine engine) {
    switch (engine) {
    case TClusterEngine::Google:
        return kGoogleDisplayName.toString();
    case TClusterEngine::Both:
        return QStringLiteral("both");
    case TClusterEngine::Yandex:
        break;
    }
    return kYandexDisplayName.toString();
}

QString ClusterEngineCaption(TClusterEngine engine) {
    return engine == TClusterEngine::Both ? QCoreApplication::translate("ClusterRun", "both")
                                          : EngineCaption(ClusterEngineLabel(engine));
}

QString ClusterModeCaption(TClusterMode mode) {
    return mode == TClusterMode::Hard ? QCoreApplication::translate("ClusterRun", "hard")
                                      : QCoreApplication::translate("ClusterRun", "soft");
}

QList<TClusterRow> ClusterRows(const QList<TCluster>& clusters, const QList<TClusterPhrase>& phrases,
                               TClusterEngine engine) {
    const QString engineLabel = ClusterEngineLabel(engine);
    QList<TClusterRow> rows;
    for (qsizetype c = 0; c < clusters.size(); ++c) {
        const QString& head = phrases[clusters[c].members[0].phrase].keyword;
        for (const TClusterMember& m : clusters[c].members)
            rows.append({int(c + 1), head, phrases[m.phrase].keyword, m.common, engineLabel});
    }
    return rows;
}

QStringList ClusterColumnNames() {
    return {QStringLiteral("cluster"), QStringLiteral("head"), QStringLiteral("keyword"),
            QStringLiteral("common"), QStringLiteral("engine")};
}

QList<TClusterRow> ClusterRowsOfRun(const TMemTable& mainTable, const QStringList& phrases,
                                    const QList<std::optional<qint64>>& frequencies,
                                    const QString& yandexName, const TClusterSettings& settings) {
    const QList<TClusterPhrase> input = ClusterInputOfRun(mainTable, phrases, frequencies, yandexName);
    return ClusterRows(ClusterPhrases(input, settings), input, settings.engine);
}
