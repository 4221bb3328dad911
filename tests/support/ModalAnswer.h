#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <functional>

// For the window tests only (header-only: the support library links no widgets). Runs
// `action`; the first message box that opens meanwhile (a question, an error box) has its text
// kept and is closed with `answer`. Returns that text, empty when none opened.
inline QString AnswerMessageBox(const std::function<void()>& action, QMessageBox::StandardButton answer) {
    QString text;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer.stop();
            text = box->text();
            box->done(answer);
        }
    });
    timer.start();
    action();
    timer.stop();
    return text;
}
