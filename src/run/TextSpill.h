#pragma once

#include "platform/tables/TextStore.h"

#include <QLockFile>
#include <QString>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The temporary database where a run's tables put their long texts (ITextStore): a SQLite file
// of this process in the data folder, created at the first text, removed with the object. Its
// lock file names the process, so a file left by a process that died (killed, crashed) is
// removed by the next one that builds a TTextSpill in the same folder (SweepLeftovers).
//
// Written and read on one thread, the tables' (the GUI thread); the file is this process's own
// and is never made durable (no journal, no sync): it lives only as long as the run's tables.
class TTextSpill final : public ITextStore {
public:
    // The default folder is the user's data folder (where the history file goes by default).
    explicit TTextSpill(const QString& folder = DefaultFolder());
    ~TTextSpill() override;
    TTextSpill(const TTextSpill&) = delete;
    TTextSpill& operator=(const TTextSpill&) = delete;

    // Makes the file now rather than at the first text; false when it cannot be made (the
    // tables then keep their texts in memory).
    bool Prepare() { return Open(); }

    // Removes the file and everything in it at once; from then on nothing is kept (Put fails, so
    // the tables keep any later text in memory) and nothing is found.
    void Discard() {
        Close();
        failed = true;
    }

    bool Put(const std::vector<std::pair<qint64, QString>>& texts) override;
    QString Get(qint64 key) override;
    void Remove(qint64 from, qint64 to) override;

    // The file while it exists; empty before the first text.
    QString FilePath() const { return db ? path : QString(); }

    static QString DefaultFolder();
    // Removes the spill files in `folder` whose process is gone; returns how many.
    static int SweepLeftovers(const QString& folder);

private:
    bool Open();
    void Close();

    QString folder;
    QString path;
    std::unique_ptr<QLockFile> lock;
    sqlite3* db = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* remove = nullptr;
    bool failed = false; // the file could not be made: texts stay in memory

    // The texts read last: the view asks for the same visible cells over and over.
    struct TCached {
        qint64 key = -1;
        QString text;
    };
    static constexpr size_t kCacheSize = 64;
    std::vector<TCached> cache = std::vector<TCached>(kCacheSize);
    size_t cacheNext = 0;
};
