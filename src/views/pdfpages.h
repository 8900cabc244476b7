#pragma once

// A PDF's pages in a widget. The widget (QtPdf's view) lives in the module vellumar_pdfpages,
// opened when the first one is made, so that a process start does not load QtPdf.

class QString;
class QWidget;

namespace Views {

class PdfPages
{
public:
    virtual ~PdfPages() = default;
    /// The pages one under the other, fitted to the width; a QPdfView.
    [[nodiscard]] virtual QWidget *widget() = 0;
    /// Reads the file; one that is no PDF leaves the pages empty.
    virtual void load(const QString &path) = 0;
};

/// The pages, a child of `parent` that its parent deletes; null, logged, when the module cannot
/// be opened.
[[nodiscard]] PdfPages *makePdfPages(QWidget *parent);

} // namespace Views

/// The module's entry: `makePdfPages` once the module is open.
extern "C" Views::PdfPages *vellumarMakePdfPages(QWidget *parent);
