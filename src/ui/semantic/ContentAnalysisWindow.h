#pragma once

#include "semantic/SemanticClient.h"

#include <QDialog>

#include <memory>

class QLabel;
class QSplitter;
class QTabWidget;
class QTextEdit;
class QTreeWidget;
class TActivityIndicator;
class TMemTable;
class TMemTableModel;
class TSemanticGridView;
class TSemanticSortModel;

// "Content analyze": the result of one text-semantic analysis of one text. The window starts
// the analysis when it is first shown and fills its property grid and four tables when the
// client hands the result over (WMAnalyze). Closing it while the analysis runs is safe: the
// client lives on until its task ends and frees the result it can no longer deliver.
class TSemanticForm final : public QDialog, public ISemanticReceiver {
    Q_OBJECT
public:
    TSemanticForm(QWidget* owner, const QString& text);
    ~TSemanticForm() override;
    Q_DISABLE_COPY_MOVE(TSemanticForm)

    // WM_ANALYZE: loads the result and frees it, in every case.
    void WMAnalyze(TSemantic* data) override;

    // The client of this window (shared with its analysis task).
    const std::shared_ptr<TSParser>& Parser() const { return client; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct TWordLevel;

    void BuildLayout(const QString& text);
    QWidget* BuildResultTab();
    TSemanticGridView* AddLevel(const QString& caption, const QString& name, TMemTable* table,
                                const QVector<int>& widths, const QStringList& captions,
                                const QStringList& hints, QWidget* page = nullptr);
    void FormShow();
    void LoadGeneral(const QStringList& lines);
    // Loads one list into a table; false (and the message in `error`) on a format error.
    bool LoadList(const QStringList& lines, TMemTable* table, QString& error);
    void ShowFormatError(const QString& error);
    void UpdateDictFooter();

    std::shared_ptr<TSParser> client;
    bool shownOnce = false;

    TMemTable* wordsTable = nullptr;
    TMemTable* stopWordsTable = nullptr;
    TMemTable* speechTable = nullptr;
    TMemTable* dictTable = nullptr;
    TMemTableModel* dictModel = nullptr;
    TSemanticSortModel* dictSorter = nullptr;

    QTabWidget* pages = nullptr;
    QTreeWidget* measuresGrid = nullptr;
    QSplitter* splitter = nullptr;
    QTabWidget* wordTabs = nullptr;
    QLabel* dictFooter = nullptr;
    QTextEdit* textView = nullptr;
    TActivityIndicator* activity = nullptr;
};
