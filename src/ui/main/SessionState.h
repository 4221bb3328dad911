#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the window remembers between sessions besides the settings: its size and place, the
// splitters' positions, the phrase list and the Export dialog's last folder. Kept in
// session.ini beside the config.ini in use (so a portable copy and each test keep their own);
// nothing in it is a setting or a secret.
struct TSessionState {
    QByteArray geometry;    // QWidget::saveGeometry
    QByteArray logSplitter; // QSplitter::saveState; the side panels' widths are LWidth and RWidth
    QByteArray chartSplitter;
    QByteArray briefSplitter; // the grid over the brief and terms
    QByteArray termsSplitter; // the brief beside the terms
    int chartWidth = 0;       // the chart's width the user gave it; 0: none yet
    QString phrases;          // the "Requests" text as typed
    QString exportFolder;     // empty: the documents folder
};

QString SessionStatePath();
// Nothing when the file does not exist yet (the first start).
std::optional<TSessionState> LoadSessionState();
// False when the file cannot be written; the session is then simply not remembered.
bool SaveSessionState(const TSessionState& state);
