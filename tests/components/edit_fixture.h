#pragma once
// A shown edit control in its own window for the tests, with helpers for pixels and
// readable QString failures.
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "components/edit/qx_edit.h"
#include "qstring_print.h"

namespace tessaline::components::testing {

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(320, 60);
        // Another control that holds the focus first, so that the edit receives it on purpose.
        other = new QWidget(window.get());
        other->setFocusPolicy(Qt::StrongFocus);
        other->setGeometry(230, 10, 40, 19);
        edit = new QxEdit(window.get());
        edit->setGeometry(10, 10, 200, 19);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        other->setFocus();
        QApplication::processEvents();
        ASSERT_FALSE(edit->hasFocus());
    }
    void focus(Qt::FocusReason reason = Qt::TabFocusReason) {
        edit->setFocus(reason);
        QApplication::processEvents();
    }
    QImage shot() const { return edit->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static int countColour(const QImage& image, const QRect& r, QColor c) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += QColor(image.pixel(x, y)) == c;
        return n;
    }
    // Pixels of neutral grey, as grey text leaves on a white background.
    static int countGrey(const QImage& image, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = image.pixel(x, y);
                n += qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) >= 100 && qRed(p) < 230;
            }
        return n;
    }
    static int countInk(const QImage& image, const QRect& r, QColor background) {
        return r.width() * r.height() - countColour(image, r, background);
    }
    // The leftmost column in `r` holding a pixel of another colour than `background`.
    static int firstInk(const QImage& image, const QRect& r, QColor background) {
        for (int x = r.left(); x <= r.right(); ++x)
            for (int y = r.top(); y <= r.bottom(); ++y)
                if (QColor(image.pixel(x, y)) != background) return x;
        return -1;
    }

    std::unique_ptr<QWidget> window;
    QWidget* other = nullptr;
    QxEdit* edit = nullptr;
};

} // namespace tessaline::components::testing
