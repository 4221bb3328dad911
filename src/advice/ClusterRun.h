#pragma once

#include "advice/QueryTables.h"
#include "analysis/PhraseClusters.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TMemTable;

// The clustering of a run, live or stored: the result table (built with the run controller's
// fields) and the run's phrase list turned into the plain structs of analysis/, and the
// clusters turned into export lines. GUI thread (the table's owner) or the batch mode.

// The phrases in list order, each once (a repeated line adds nothing), with their frequencies
// (`frequencies` runs parallel to `phrases`; missing entries are none) and the organic results
// of the table's rows: an "engine" equal to `yandexName` is Yandex, any other Google. Of an
// engine asked in several regions only its first region's rows count (a phrase has one top per
// engine). The table's filter is ignored: every row counts.
QList<TClusterPhrase> ClusterInputOfRun(const TMemTable& mainTable, const QStringList& phrases,
                                        const QList<std::optional<qint64>>& frequencies,
                                        const QString& yandexName);

// [Clusters] of the current config.ini; on a bad value none, with one message per bad key.
std::optional<TClusterSettings> ReadClusterSettings(QStringList& errors);

// "Google", "Яндекс" or "both": the engine column of the export.
QString ClusterEngineLabel(TClusterEngine engine);
// The engine and the mode as the window shows them, in the language in force.
QString ClusterEngineCaption(TClusterEngine engine);
QString ClusterModeCaption(TClusterMode mode);

// One line of the export: the cluster's number (from 1), its head, the phrase, its shared URLs
// with the head (the head: its own compared URLs), the engine label.
struct TClusterRow {
    int cluster = 0;
    QString head;
    QString keyword;
    int common = 0;
    QString engine;
    // The kind of the head's query (MarkQueryKinds): its intent and commerciality, whether the
    // cluster's phrases disagree (an informational and a commercial one: it likely needs two
    // pages), and the region whose figures these are.
    QString intent = {};
    QString commerciality = {};
    bool split = false;
    QString region = {};
};

// One row per phrase, cluster by cluster, head first.
QList<TClusterRow> ClusterRows(const QList<TCluster>& clusters, const QList<TClusterPhrase>& phrases,
                               TClusterEngine engine);

// Fills the rows' query kinds from `kinds` (QueryTables): per phrase the figures of the
// clustering's engine (Yandex first for both) in its first region.
void MarkQueryKinds(QList<TClusterRow>& rows, const QList<TQueryRow>& kinds, TClusterEngine engine);

// The export's column names: cluster, head, keyword, common, engine, intent, commerciality,
// split, region.
QStringList ClusterColumnNames();

// The whole clustering of a run: its input, the clusters by `settings`, their rows.
QList<TClusterRow> ClusterRowsOfRun(const TMemTable& mainTable, const QStringList& phrases,
                                    const QList<std::optional<qint64>>& frequencies,
                                    const QString& yandexName, const TClusterSettings& settings);
