#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

// The order in which a run's tables are read: the user's list of phrases first, then any phrase met
// only in the result table, as its first row comes; each phrase once.
class TPhraseOrder {
public:
    explicit TPhraseOrder(const QStringList& listed) {
        for (const QString& phrase : listed)
            Add(phrase);
    }

    void Add(const QString& phrase) {
        if (!Seen.contains(phrase)) {
            Seen.insert(phrase);
            Phrases.append(phrase);
        }
    }

    const QStringList& List() const { return Phrases; }
    QStringList Take() { return std::move(Phrases); }

private:
    QStringList Phrases;
    QSet<QString> Seen;
};
