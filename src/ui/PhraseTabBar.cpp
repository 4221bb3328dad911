/*
 * Caches tab size hints by tab text: tabSizeHint and minimumTabSizeHint each answer from a hash
 * and ask QTabBar only for a text not yet seen. Both hashes are emptied on a font or style change,
 * and when a removal leaves one tab or none.
 */
#include "ui/PhraseTabBar.h"

#include <QEvent>

QSize TPhraseTabBar::tabSizeHint(int index) const {
    if (measuringMinimum)
        return QTabBar::tabSizeHint(index);
    const QString text = tabText(index);
    const auto known = fullHints.constFind(text);
    if (known != fullHints.constEnd())
        return *known;
    const QSize size = QTabBar::tabSizeHint(index);
    fullHints.insert(text, size);
    return size;
}

QSize TPhraseTabBar::minimumTabSizeHint(int index) const {
    const QString text = tabText(index);
    const auto known = minimumHints.constFind(text);
    if (known != minimumHints.constEnd())
        return *known;
    // The base call measures a shortened text through tabSizeHint; the flag keeps that answer out
    // of fullHints and away from a cached full hint.
    measuringMinimum = true;
    const QSize size = QTabBar::minimumTabSizeHint(index);
    measuringMinimum = false;
    minimumHints.insert(text, size);
    return size;
}

void TPhraseTabBar::tabRemoved(int index) {
    // Down to "All" (a new run's tabs follow): the old phrases' hints are not needed again.
    if (count() <= 1) {
        fullHints.clear();
        minimumHints.clear();
    }
    QTabBar::tabRemoved(index);
}

void TPhraseTabBar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        fullHints.clear();
        minimumHints.clear();
    }
    QTabBar::changeEvent(event);
}
