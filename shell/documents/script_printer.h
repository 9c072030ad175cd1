#pragma once
// The printer of scripts: the page number at the foot of every page, no line numbers.
#include <Qsci/qsciprinter.h>

namespace tessaline::shell {

class ScriptPrinter : public QsciPrinter {
public:
    using QsciPrinter::QsciPrinter;

    // The last page number drawn (tests read it).
    int lastPageNumber() const { return lastPage_; }

protected:
    void formatPage(QPainter& painter, bool drawing, QRect& area, int pageNumber) override;

private:
    int lastPage_ = 0;
};

} // namespace tessaline::shell
