#pragma once

// Prepares the process for the embedded browser. Call before the QApplication exists: the
// browser engine reads its switches when it starts with the application.
//
// - Running as root, Chromium refuses to start with its sandbox, so the sandbox is switched
//   off then (QTWEBENGINE_DISABLE_SANDBOX=1), and only then.
// - Switches that keep the engine from reaching the network on its own (background updates,
//   component downloads, sync, first-run pages) are added to QTWEBENGINE_CHROMIUM_FLAGS, with
//   those that keep the timers of pages without a view at full pace, and --disable-gpu on the
//   offscreen platform, which has no GPU to draw with.
// - The engine shares OpenGL contexts with the widgets (Qt::AA_ShareOpenGLContexts), and keeps
//   its start-up report to itself.
void PrepareBrowserEnvironment();
