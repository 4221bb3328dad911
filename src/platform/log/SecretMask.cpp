#include "platform/log/SecretMask.h"

#include <QHash>
#include <QMutex>

#include <algorithm>

namespace {

struct TRegistry {
    QMutex lock;
    QHash<QString, QStringList> byOwner;
    // Every owner's forms, the longest first; rebuilt on each change.
    QStringList all;
};

TRegistry& Registry() {
    static TRegistry registry;
    return registry;
}

void SortLongestFirst(QStringList& forms) {
    forms.removeAll(QString());
    forms.removeDuplicates();
    std::sort(forms.begin(), forms.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
}

} // namespace

void SetSecretForms(const QString& owner, const QStringList& forms) {
    TRegistry& r = Registry();
    QMutexLocker locker(&r.lock);
    if (forms.isEmpty())
        r.byOwner.remove(owner);
    else
        r.byOwner.insert(owner, forms);
    QStringList all;
    for (const QStringList& list : std::as_const(r.byOwner))
        all += list;
    SortLongestFirst(all);
    r.all = all;
}

QString MaskRegisteredSecrets(const QString& text) {
    if (text.isEmpty())
        return text;
    TRegistry& r = Registry();
    QStringList forms;
    {
        QMutexLocker locker(&r.lock);
        forms = r.all;
    }
    QString out = text;
    for (const QString& form : std::as_const(forms))
        out.replace(form, QStringLiteral("***"));
    return out;
}

QString MaskForms(QString text, QStringList forms) {
    SortLongestFirst(forms);
    for (const QString& form : std::as_const(forms))
        text.replace(form, QStringLiteral("***"));
    return text;
}
