#pragma once

#include <QString>

// One organic result as a source hands it over: what the engine parser turns into a record.
struct TSerpItem {
    QString url;
    QString title;
    QString descr;
};
