#include "app/outputs/OutputJob.h"

#include "advice/BriefTables.h"

const std::optional<TClusterSettings>& TOutputJob::ClusterSettings() {
    if (!clusterSettings) {
        QStringList errors;
        clusterSettings = ReadClusterSettings(errors);
        for (const QString& error : errors)
            Problem(error);
    }
    return *clusterSettings;
}

const QList<TClusterRow>* TOutputJob::Clusters(const TOutputRun& run) {
    if (!ClusterSettings())
        return nullptr;
    if (!clusters) {
        clusters =
            ClusterRowsOfRun(run.mainTable, run.phrases, run.frequencies, run.yandexName, *ClusterSettings());
        MarkQueryKinds(*clusters, QueryRows(run), ClusterSettings()->engine);
    }
    return &*clusters;
}

const QList<TQueryRow>& TOutputJob::QueryRows(const TOutputRun& run) {
    if (!queryRows) {
        const QList<TSerpFeature> none;
        queryRows =
            RunQueryRows(run.mainTable, run.tagTable, run.phrases, run.features ? *run.features : none,
                         run.leftOut, BriefSettingsFromConfig(nullptr), QueryRulesFromConfig());
    }
    return *queryRows;
}

bool TOutputJob::CheckSettingsOnce(const QString& section, const std::function<bool()>& check) {
    const auto found = checkedSections.constFind(section);
    if (found != checkedSections.constEnd())
        return *found;
    const bool ok = check();
    checkedSections.insert(section, ok);
    return ok;
}

void TOutputJob::Problem(const QString& text) const {
    if (messages.problem)
        messages.problem(text);
}

void TOutputJob::Notice(const QString& text) const {
    if (messages.notice)
        messages.notice(text);
}
