#pragma once

#include <QString>
#include <QStringList>

// One organic result as a source hands it over: what the engine parser turns into a record.
struct TSerpItem {
    QString url;
    QString title;
    QString descr;
    // The words the engine marked in the title and the snippet, as AddHighlight keeps them
    // (collect/Highlights.h). The title and descr texts stay as the engine wrote them.
    QStringList highlights;
};
