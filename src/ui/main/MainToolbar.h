#pragma once

class QAction;
class QCheckBox;
class QMainWindow;
class QWidget;

// The main window's actions. Each is a child of the window, named as documented (actStart,
// actStop, actOptions, actExport, actHistory, actClusters, actAbout, actSaveReport); the
// window connects them to its handlers.
struct TMainActions {
    QAction* start = nullptr;
    QAction* stop = nullptr; // Esc; disabled until a run starts
    QAction* options = nullptr;
    QAction* exportFile = nullptr;
    QAction* about = nullptr;
    QAction* history = nullptr;
    QAction* clusters = nullptr;
    QAction* queries = nullptr; // "Queries": what kind of query each phrase is
    QAction* report = nullptr;  // "Save report…", beside the phrase tabs rather than on the toolbar
};

TMainActions MakeMainActions(QWidget* window);

// Adds the toolbar "dxbrMain" to `window`: a large button for each action but the report, then
// the check box "chkCache" (whether runs reuse cached API answers), which it returns. Neither
// the toolbar nor its buttons can be moved, hidden or customised.
QCheckBox* AddMainToolbar(QMainWindow* window, const TMainActions& actions);
