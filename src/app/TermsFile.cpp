#include "app/TermsFile.h"

#include "advice/BriefTables.h"
#include "advice/TermsTables.h"
#include "app/BatchMode.h"
#include "files/CsvExport.h"
#include "files/TermsCsv.h"

bool CheckTermsSettings() {
    QStringList problems;
    TermsSettingsFromConfig(&problems);
    for (const QString& problem : problems)
        PrintError(QStringLiteral("[Terms] in the settings: ") + problem);
    return problems.isEmpty();
}

int WriteTermsFile(const TMemTable& mainTable, const TMemTable& tagTable, const QStringList& phrases,
                   const QHash<QString, TMyPage>& myPages, const QString& termsFile,
                   const TRunTermCounts* termCounts) {
    const QList<TTerms> terms =
        RunTerms(mainTable, tagTable, phrases, myPages, {}, BriefSettingsFromConfig(nullptr),
                 TermsSettingsFromConfig(nullptr), false, termCounts);
    try {
        const QString written = ExportTermsCsv(terms, termsFile);
        Print(QStringLiteral("pellova-kwendari: terms of %1 phrase and engine pairs written to \"%2\"\n")
                  .arg(QString::number(terms.size()), written));
    } catch (const ECsvExportError& e) {
        PrintError(e.Message());
        return kBatchExportFailed;
    }
    return kBatchCompleted;
}
