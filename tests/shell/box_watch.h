#pragma once
// Acts on a message or question box once it is on screen, from a polling timer: the test
// code never waits inside someone else's event processing (a running script's), and a box
// that appears late or never is still closed, so a test cannot hang on it.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "shell/dialogs/message_boxes.h"

namespace tessaline::shell::testing {

// `act` runs once on the open box and must close it; after `timeoutMs` without a box the
// watch gives up with a failure.
inline void whenBoxOpens(MessageBoxes& boxes, std::function<void(QDialog&)> act, int timeoutMs = 10000) {
    auto* timer = new QTimer;
    auto* since = new QElapsedTimer;
    since->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, since, &boxes, act, timeoutMs] {
        QDialog* d = boxes.openBox();
        if (d && d->isVisible()) {
            timer->stop();
            act(*d);
            if (boxes.openBox() == d && d->isVisible()) d->reject(); // whatever act did, it closes
        } else if (since->elapsed() > timeoutMs) {
            timer->stop();
            ADD_FAILURE() << "no box opened";
        } else {
            return;
        }
        timer->deleteLater();
        delete since;
    });
    timer->start();
}

// The same for any modal dialog (the information window).
inline void whenModalOpens(std::function<void(QDialog&)> act, int timeoutMs = 10000) {
    auto* timer = new QTimer;
    auto* since = new QElapsedTimer;
    since->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, since, act, timeoutMs] {
        auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (d && d->isVisible()) {
            timer->stop();
            act(*d);
            if (d->isVisible()) d->reject();
        } else if (since->elapsed() > timeoutMs) {
            timer->stop();
            ADD_FAILURE() << "no dialog opened";
        } else {
            return;
        }
        timer->deleteLater();
        delete since;
    });
    timer->start();
}

} // namespace tessaline::shell::testing
