#include "advice/ClusterRun.h"

#include "advice/QueryTables.h"
#include "collect/Engines.h"
#include "platform/tables/MemTable.h"
#include "run/ResultFields.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>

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
    const int region = FieldIndexOf(TResultField::Region);
    QHash<QString, QString> firstRegion; // of each engine
    for (int row = 0; row < mainTable.RecordCount(); ++row) {
        const auto it = indexOf.constFind(mainTable.TextValue(row, keyword));
        if (it == indexOf.cend())
            continue;
        const QString engineName = mainTable.TextValue(row, engine);
        const QString rowRegion = mainTable.TextValue(row, region);
        if (firstRegion.value(engineName, rowRegion) != rowRegion)
            continue;
        firstRegion.insert(engineName, rowRegion);
        TClusterPhrase& phrase = input[*it];
        auto& list = engineName == yandexName ? phrase.yandex : phrase.google;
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

void MarkQueryKinds(QList<TClusterRow>& rows, const QList<TQueryRow>& kinds, TClusterEngine engine) {
    // Each phrase's row of the preferred engine, in its first region.
    const QStringList engines =
        engine == TClusterEngine::Google ? QStringList{kGoogleDisplayName.toString()}
        : engine == TClusterEngine::Yandex
            ? QStringList{kYandexDisplayName.toString()}
            : QStringList{kYandexDisplayName.toString(), kGoogleDisplayName.toString()};
    QHash<QString, const TQueryRow*> kindOf;
    for (const QString& name : engines) {
        for (const TQueryRow& row : kinds) {
            if (row.engine == name && !kindOf.contains(row.keyword))
                kindOf.insert(row.keyword, &row);
        }
    }
    QHash<int, QSet<QString>> bands; // of each cluster's phrases
    for (const TClusterRow& row : rows) {
        if (const TQueryRow* kind = kindOf.value(row.keyword))
            bands[row.cluster].insert(kind->figures.commerciality);
    }
    for (TClusterRow& row : rows) {
        if (const TQueryRow* head = kindOf.value(row.head)) {
            row.intent = head->figures.intent;
            row.commerciality = head->figures.commerciality;
            row.region = head->region;
        }
        const QSet<QString>& band = bands[row.cluster];
        row.split =
            band.contains(QStringLiteral("informational")) && band.contains(QStringLiteral("commercial"));
    }
}

QStringList ClusterColumnNames() {
    return {QStringLiteral("cluster"),       QStringLiteral("head"),   QStringLiteral("keyword"),
            QStringLiteral("common"),        QStringLiteral("engine"), QStringLiteral("intent"),
            QStringLiteral("commerciality"), QStringLiteral("split"),  QStringLiteral("region")};
}

QList<TClusterRow> ClusterRowsOfRun(const TMemTable& mainTable, const QStringList& phrases,
                                    const QList<std::optional<qint64>>& frequencies,
                                    const QString& yandexName, const TClusterSettings& settings) {
    const QList<TClusterPhrase> input = ClusterInputOfRun(mainTable, phrases, frequencies, yandexName);
    return ClusterRows(ClusterPhrases(input, settings), input, settings.engine);
}
