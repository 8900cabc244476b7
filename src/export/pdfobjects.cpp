/*
 * Reads a PDF through its cross-reference table, answers questions about single objects and writes
 * the file again with some of them replaced. read() checks the layout and turns the table into
 * byte extents in file order; dictionary() and streamData() build on body(), which prefers a
 * replacement to the original bytes. Replacements gather in m_replaced while m_pdf stays
 * untouched, and written() merges the two and counts the offsets afresh. Dictionaries are searched
 * as text, not parsed into a tree.
 */
#include "export/pdfobjects.h"

#include <QRegularExpression>

#include <algorithm>

namespace PDFReportBuilder {

namespace {

bool isDelimiter(char c)
{
    return QByteArrayView("()<>[]{}/%").contains(c);
}

bool isSpace(char c)
{
    // A view of a literal stops at its terminating zero, so NUL, which PDF counts as white space,
    // is tested on its own.
    return QByteArrayView(" \t\r\n\f").contains(c) || c == '\0';
}

qsizetype skipSpace(const QByteArray &text, qsizetype at)
{
    while (at < text.size() && isSpace(text[at]))
        ++at;
    return at;
}

// The end of the bracketed value opening at `at`, past its closing bracket.
qsizetype closingOf(QByteArrayView text, qsizetype at, QByteArrayView open, QByteArrayView close)
{
    // The text must open with `open` at `at`. For "<< /A << /B 1 >> >>" the depth goes 1, 2, 1, 0
    // and the result is the full length; a bracket that is never closed gives the end of the text.
    int depth = 0;
    while (at < text.size()) {
        if (text.sliced(at).startsWith(open)) {
            ++depth;
            at += open.size();
        } else if (text.sliced(at).startsWith(close)) {
            at += close.size();
            if (--depth == 0)
                return at;
        } else {
            ++at;
        }
    }
    return at;
}

// Flate data as a zlib stream: qUncompress wants the zlib stream behind a four-byte size,
// which it only takes as a first guess.
std::optional<QByteArray> inflated(const QByteArray &data)
{
    // An empty result from qUncompress is taken for failure below, so empty input has to be
    // answered first.
    if (data.isEmpty())
        return QByteArray();
    const QByteArray plain = qUncompress(QByteArray("\0\0\0\1", 4) + data);
    if (plain.isEmpty())
        return std::nullopt;
    return plain;
}

} // namespace

QByteArray entryOf(const QByteArray &dictionary, const QByteArray &key)
{
    const QByteArray name = '/' + key;
    for (qsizetype at = dictionary.indexOf(name); at >= 0; at = dictionary.indexOf(name, at + 1)) {
        qsizetype from = at + name.size();
        // The name must end here: a search for "Size" in "/SizeX 3 /Size 7" passes over the first
        // hit and gives "7".
        if (from < dictionary.size() && !isSpace(dictionary[from]) && !isDelimiter(dictionary[from]))
            continue;
        from = skipSpace(dictionary, from);
        if (from >= dictionary.size())
            return {};
        qsizetype to = from;
        const char first = dictionary[from];
        if (first == '/') {
            to = from + 1;
            while (to < dictionary.size() && !isSpace(dictionary[to]) && !isDelimiter(dictionary[to]))
                ++to;
        } else if (first == '[') {
            to = closingOf(dictionary, from, "[", "]");
        } else if (QByteArrayView(dictionary).sliced(from).startsWith("<<")) {
            to = closingOf(dictionary, from, "<<", ">>");
        } else if (first == '(') {
            to = closingOf(dictionary, from, "(", ")");
        } else {
            // Numbers and references have no closing sign, so the value runs to the next name or
            // the end of the dictionary: "/Length 5 0 R /Filter" gives "5 0 R" once trimmed.
            while (to < dictionary.size() && dictionary[to] != '/' && dictionary[to] != '>')
                ++to;
        }
        return dictionary.sliced(from, to - from).trimmed();
    }
    return {};
}

std::optional<qsizetype> referenceNumber(const QByteArray &reference)
{
    // Only generation 0 is matched, in step with the "n 0 obj" that read() demands of each object:
    // "12 0 R" gives 12, "12 1 R" nothing.
    static const QRegularExpression pattern(uR"(^(\d+)\s+0\s+R$)"_qs);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(reference.trimmed()));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toLongLong();
}

std::optional<PdfObjects> PdfObjects::read(QByteArray pdf)
{
    static const QRegularExpression tail(uR"(startxref\s+(\d+)\s+%%EOF\s*$)"_qs);
    const QRegularExpressionMatch end = tail.match(QString::fromLatin1(pdf.right(64)));
    if (!end.hasMatch())
        return std::nullopt;
    // An offset too large to convert comes back as 0 and is refused along with a real 0.
    const qsizetype xref = end.captured(1).toLongLong();
    if (xref <= 0 || xref >= pdf.size() || !QByteArrayView(pdf).sliced(xref).startsWith("xref"))
        return std::nullopt;
    const qsizetype trailer = pdf.indexOf("trailer", xref);
    const qsizetype trailerEnd = pdf.indexOf("startxref", trailer);
    if (trailer < 0 || trailerEnd < 0)
        return std::nullopt;

    PdfObjects objects;
    objects.m_trailer = pdf.sliced(trailer + 7, trailerEnd - trailer - 7).trimmed();
    // One revision only: an update would name the one before.
    if (!entryOf(objects.m_trailer, "Prev").isEmpty())
        return std::nullopt;
    objects.m_size = entryOf(objects.m_trailer, "Size").toLongLong();

    // "xref", then sections of "first count" and twenty-byte entries.
    const QList<QByteArray> lines = pdf.sliced(xref, trailer - xref).split('\n');
    qsizetype number = -1;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines[i].simplified().split(' ');
        // Two words open a section and three are an entry, so "0 3" and the three entries after it
        // are numbered 0, 1 and 2. Free entries are not kept but must still be counted, or the
        // numbers behind them would slip. An entry before any section finds `number` at -1 and is
        // refused.
        if (words.size() == 2) {
            number = words[0].toLongLong();
        } else if (words.size() == 3 && number >= 0) {
            if (words[2] == "n")
                objects.m_objects.push_back({number, words[0].toLongLong(), 0});
            ++number;
        } else if (!lines[i].trimmed().isEmpty()) {
            return std::nullopt;
        }
    }
    // The table goes by number, while an object's end is known only from what follows it in the
    // file, hence the sort by offset.
    std::sort(objects.m_objects.begin(), objects.m_objects.end(),
              [](const Extent &a, const Extent &b) { return a.start < b.start; });
    for (std::size_t i = 0; i < objects.m_objects.size(); ++i) {
        Extent &object = objects.m_objects[i];
        object.end = i + 1 < objects.m_objects.size() ? objects.m_objects[i + 1].start : xref;
        const QByteArray opening = QByteArray::number(object.number) + " 0 obj";
        // Two entries with the same offset leave an empty extent and are refused. The opening text
        // proves that the table points at the object it names.
        if (object.start <= 0 || object.end <= object.start ||
            !QByteArrayView(pdf).sliced(object.start).startsWith(opening))
            return std::nullopt;
        objects.m_index.insert(object.number, static_cast<qsizetype>(i));
    }
    // Size also counts object 0, the head of the free list, so ten objects need a Size of at least
    // 11. At least one object is required because written() starts from the first.
    if (objects.m_objects.empty() || objects.m_size <= static_cast<qsizetype>(objects.m_objects.size()))
        return std::nullopt;
    objects.m_pdf = std::move(pdf);
    return objects;
}

const PdfObjects::Extent *PdfObjects::extentOf(qsizetype number) const
{
    const auto found = m_index.constFind(number);
    return found == m_index.cend() ? nullptr : &m_objects[static_cast<std::size_t>(*found)];
}

QList<qsizetype> PdfObjects::numbers() const
{
    QList<qsizetype> numbers;
    numbers.reserve(static_cast<qsizetype>(m_objects.size()));
    for (const Extent &object : m_objects)
        numbers.append(object.number);
    return numbers;
}

QByteArray PdfObjects::body(qsizetype number) const
{
    if (const auto replaced = m_replaced.constFind(number); replaced != m_replaced.cend())
        return *replaced;
    const Extent *object = extentOf(number);
    if (!object)
        return {};
    const QByteArray opening = QByteArray::number(number) + " 0 obj";
    const qsizetype from = object->start + opening.size();
    // Searched backwards from the end of the extent, so that an "endobj" that happens to occur in
    // stream data does not cut the body short.
    const qsizetype to = m_pdf.lastIndexOf("endobj", object->end);
    if (to < from)
        return {};
    return m_pdf.sliced(from, to - from).trimmed();
}

std::optional<QByteArray> PdfObjects::dictionary(qsizetype number) const
{
    const QByteArray text = body(number);
    if (!text.startsWith("<<"))
        return std::nullopt;
    const qsizetype end = closingOf(text, 0, "<<", ">>");
    if (!QByteArrayView(text).sliced(skipSpace(text, end)).startsWith("stream"))
        return std::nullopt;
    return text.first(end);
}

std::optional<QByteArray> PdfObjects::streamData(qsizetype number) const
{
    const std::optional<QByteArray> entries = dictionary(number);
    if (!entries)
        return std::nullopt;
    const QByteArray text = body(number);
    qsizetype start = text.indexOf("stream", entries->size()) + 6;
    // The line end after the keyword, CR LF or LF, is not data. No more than one is dropped,
    // because the data may itself begin with such bytes.
    if (start < text.size() && text[start] == '\r')
        ++start;
    if (start < text.size() && text[start] == '\n')
        ++start;
    QByteArray length = entryOf(*entries, "Length");
    // The length may be kept in an object of its own: for "/Length 9 0 R" the body of object 9 is
    // the number.
    if (const auto reference = referenceNumber(length))
        length = body(*reference);
    bool ok = false;
    const qsizetype size = length.trimmed().toLongLong(&ok);
    if (!ok || size < 0 || start + size > text.size())
        return std::nullopt;
    const QByteArray data = text.sliced(start, size);
    const QByteArray filter = entryOf(*entries, "Filter");
    if (filter.isEmpty())
        return data;
    if (filter == "/FlateDecode")
        return inflated(data);
    // Any other filter, or a list of filters, gives none, so that encoded bytes are not mistaken
    // for plain data.
    return std::nullopt;
}

QList<qsizetype> PdfObjects::pages() const
{
    static const QRegularExpression reference(uR"((\d+)\s+0\s+R)"_qs);
    for (const Extent &object : m_objects) {
        // Only the head of each object is looked at: most are streams of fonts and pictures.
        const QByteArrayView head =
            QByteArrayView(m_pdf).sliced(object.start, std::min<qsizetype>(object.end - object.start, 64));
        if (!head.contains("/Pages"))
            continue;
        const QByteArray text = body(object.number);
        // The catalogue names the page tree too, as in "/Pages 2 0 R", so the head alone does not
        // settle it. The Kids of the first tree node found are returned as the pages, which relies
        // on a tree of one level.
        if (!text.startsWith("<<") || entryOf(text, "Type") != "/Pages")
            continue;
        QList<qsizetype> pages;
        for (const QRegularExpressionMatch &kid : reference.globalMatch(QString::fromLatin1(entryOf(text, "Kids"))))
            pages.append(kid.captured(1).toLongLong());
        return pages;
    }
    return {};
}

void PdfObjects::replace(qsizetype number, QByteArray body)
{
    // A later body for the same number displaces the earlier one. Only numbers that read() found
    // reach the output, as written() walks m_objects.
    m_replaced.insert(number, std::move(body));
}

void PdfObjects::replaceStream(qsizetype number, const QByteArray &entries, const QByteArray &data)
{
    // The length counts `data` alone; the line break before "endstream" lies outside it. `entries`
    // must not bring a Length of their own.
    replace(number, "<< " + entries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data +
                        "\nendstream");
}

void PdfObjects::replaceCompressed(qsizetype number, const QByteArray &data)
{
    // qCompress puts the size before the zlib stream.
    replaceStream(number, "/Filter /FlateDecode", qCompress(data).sliced(4));
}

QByteArray PdfObjects::written() const
{
    if (m_replaced.isEmpty())
        return m_pdf;
    QByteArray pdf;
    // An estimate for the reserve, not a limit: 32 bytes for each new body allow for the lines put
    // around it.
    qsizetype size = m_pdf.size();
    for (const QByteArray &body : m_replaced)
        size += body.size() + 32;
    pdf.reserve(size);
    pdf += m_pdf.first(m_objects.front().start);

    // -1 marks a number without an object, which becomes a free entry in the table.
    QList<qsizetype> offsets(m_size, -1);
    for (const Extent &object : m_objects) {
        if (object.number < m_size)
            offsets[object.number] = pdf.size();
        const auto replaced = m_replaced.constFind(object.number);
        if (replaced == m_replaced.cend()) {
            // The extent runs up to the next object, so its own opening and "endobj" come along
            // with it.
            pdf += QByteArrayView(m_pdf).sliced(object.start, object.end - object.start);
            continue;
        }
        pdf += QByteArray::number(object.number) + " 0 obj\n";
        pdf += *replaced;
        pdf += "\nendobj\n";
    }

    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(m_size) + '\n';
    // Entries are exactly twenty bytes, the space before the line break included, because readers
    // reach entry n by multiplying. Offset 15 is written as 0000000015.
    for (qsizetype number = 0; number < m_size; ++number) {
        if (offsets[number] < 0)
            pdf += "0000000000 65535 f \n";
        else
            pdf += QByteArray::number(offsets[number]).rightJustified(10, '0') + " 00000 n \n";
    }
    // The old trailer dictionary still holds, since replacing bodies changes neither the object
    // numbers nor their count.
    pdf += "trailer\n" + m_trailer + "\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace PDFReportBuilder
