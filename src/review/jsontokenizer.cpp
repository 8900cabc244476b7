#include "review/jsontokenizer.h"

#include "review/utf8.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QVarLengthArray>

#include <cstring>

namespace {

// Qt's parser refuses a document nested deeper than this.
constexpr int nestingLimit = 1024;
// Values skip() and value() pass between two calls of the pulse.
constexpr int pulseInterval = 4096;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether any of the eight bytes ends a plain ASCII run inside a string: a quote, a backslash or
// a byte of a longer UTF-8 sequence.
bool endsPlainRun(quint64 word)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 highs = 0x8080808080808080ULL;
    const auto hasZeroByte = [](quint64 v) { return (v - ones) & ~v & highs; };
    return ((word & highs) | hasZeroByte(word ^ (ones * '"')) | hasZeroByte(word ^ (ones * '\\'))) != 0;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// UTF-8 as Qt's parser turns it into text where it builds the text itself (names, and strings
// with an escape): a byte-order mark at the start stays, where QString::fromUtf8 drops it.
QString keepingMarks(QByteArrayView bytes)
{
    QString text;
    while (bytes.startsWith("\xEF\xBB\xBF")) {
        text.append(QChar(0xFEFF));
        bytes = bytes.sliced(3);
    }
    return text + QString::fromUtf8(bytes);
}

} // namespace

namespace JSONTokenizer {

Reader::Reader(QByteArrayView json)
    : m_begin(json.data()), m_at(json.data()), m_end(json.data() + json.size())
{
    // Qt passes over a byte-order mark only when something follows it.
    if (json.size() > 3 && json.startsWith("\xEF\xBB\xBF"))
        m_at += 3;
}

bool Reader::skipSpace()
{
    while (m_at < m_end && (*m_at == ' ' || *m_at == '\n' || *m_at == '\r' || *m_at == '\t'))
        ++m_at;
    return m_at < m_end;
}

char Reader::token()
{
    if (!skipSpace())
        throw Malformed{};
    return *m_at++;
}

Kind Reader::peek()
{
    if (!skipSpace())
        throw Malformed{};
    switch (*m_at) {
    case '{': return Kind::object;
    case '[': return Kind::array;
    case '"': return Kind::string;
    case 't':
    case 'f': return Kind::boolean;
    case 'n': return Kind::null;
    default:
        // Anything else is read as a number, which refuses what is none.
        return Kind::number;
    }
}

void Reader::open()
{
    if (++m_depth > nestingLimit)
        throw Malformed{};
    ++m_at;
    m_opened = true;
}

void Reader::beginObject()
{
    if (peek() != Kind::object)
        throw Malformed{};
    open();
}

bool Reader::nextMember()
{
    char next = token();
    if (next == '}') {
        m_opened = false;
        close();
        return false;
    }
    if (m_opened)
        m_opened = false;
    else if (next == ',')
        next = token();
    else
        throw Malformed{};
    if (next != '"')
        throw Malformed{};
    m_name.clear();
    const std::optional<QByteArrayView> raw = body(&m_name, nullptr);
    m_nameEscaped = !raw;
    m_rawName = raw.value_or(QByteArrayView());
    if (token() != ':')
        throw Malformed{};
    return true;
}

QString Reader::name() const
{
    return m_nameEscaped ? m_name : keepingMarks(m_rawName);
}

void Reader::beginArray()
{
    if (peek() != Kind::array)
        throw Malformed{};
    open();
}

bool Reader::nextElement()
{
    if (!skipSpace())
        throw Malformed{};
    const char next = *m_at;
    if (next == ']') {
        ++m_at;
        m_opened = false;
        close();
        return false;
    }
    if (m_opened) {
        m_opened = false;
        return true;
    }
    if (next != ',')
        throw Malformed{};
    // What follows the comma must be a value: the value's reader refuses a bracket or nothing.
    ++m_at;
    return true;
}

std::optional<QByteArrayView> Reader::body(QString *decoded, bool *ascii)
{
    const char *const start = m_at;
    const char *p = start;
    bool plain = true;
    for (;;) {
        while (m_end - p >= 8) {
            quint64 word;
            std::memcpy(&word, p, sizeof word);
            if (endsPlainRun(word))
                break;
            p += 8;
        }
        if (p >= m_end)
            throw Malformed{};
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"')
            break;
        if (c == '\\') {
            escapedBody(start, decoded);
            return std::nullopt;
        }
        if (c < 0x80) {
            ++p;
            continue;
        }
        plain = false;
        p = UTF8::pastCharacter(p, m_end);
        if (!p)
            throw Malformed{};
    }
    // Qt refuses a string that ends the bytes, even one that is closed.
    m_at = p + 1;
    if (m_at >= m_end)
        throw Malformed{};
    if (ascii)
        *ascii = plain;
    return QByteArrayView(start, p - start);
}

void Reader::escapedBody(const char *start, QString *decoded)
{
    const char *p = start;
    const char *run = p;
    const auto appendRun = [&] {
        if (decoded && p > run)
            decoded->append(keepingMarks(QByteArrayView(run, p - run)));
    };
    for (;;) {
        if (p >= m_end)
            throw Malformed{};
        const auto c = static_cast<unsigned char>(*p);
        if (c == '"')
            break;
        if (c != '\\') {
            p = c < 0x80 ? p + 1 : UTF8::pastCharacter(p, m_end);
            if (!p)
                throw Malformed{};
            continue;
        }
        appendRun();
        if (++p >= m_end)
            throw Malformed{};
        const auto escaped = static_cast<unsigned char>(*p++);
        char16_t unit = escaped;
        switch (escaped) {
        case 'b': unit = 0x08; break;
        case 'f': unit = 0x0C; break;
        case 'n': unit = 0x0A; break;
        case 'r': unit = 0x0D; break;
        case 't': unit = 0x09; break;
        case 'u': {
            if (m_end - p < 4)
                throw Malformed{};
            unit = 0;
            for (int i = 0; i < 4; ++i) {
                const int digit = hexValue(*p++);
                if (digit < 0)
                    throw Malformed{};
                unit = char16_t((unit << 4) | digit);
            }
            break;
        }
        default:
            // Qt lets any other escaped byte stand for itself (as a Latin-1 character): kept so
            // that a file reads as it always did.
            break;
        }
        if (decoded)
            decoded->append(QChar(unit));
        run = p;
    }
    appendRun();
    m_at = p + 1;
    if (m_at >= m_end)
        throw Malformed{};
}

QString Reader::string()
{
    if (peek() != Kind::string)
        throw Malformed{};
    ++m_at;
    QString text;
    bool ascii = false;
    // A string without escapes Qt keeps as UTF-8 and decodes with QString::fromUtf8, which drops
    // a leading byte-order mark.
    if (const std::optional<QByteArrayView> raw = body(&text, &ascii))
        return ascii ? QString::fromLatin1(*raw) : QString::fromUtf8(*raw);
    return text;
}

double Reader::number()
{
    if (!skipSpace())
        throw Malformed{};
    // Qt's reach of a number: sign, digits, fraction, exponent, each part as far as it goes;
    // whatever that takes in is then up to QByteArray's conversions.
    const char *const start = m_at;
    const char *p = start;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    const char *const digits = p;
    if (p < m_end && *p == '0') {
        ++p;
    } else {
        while (p < m_end && isDigit(*p))
            ++p;
    }
    const qsizetype wholeDigits = p - digits;
    bool whole = true;
    bool integral = true;
    if (p < m_end && *p == '.') {
        whole = false;
        ++p;
        for (; p < m_end && isDigit(*p); ++p)
            integral = integral && *p == '0';
    }
    if (p < m_end && (*p == 'e' || *p == 'E')) {
        whole = false;
        integral = false;
        ++p;
        if (p < m_end && (*p == '-' || *p == '+'))
            ++p;
        while (p < m_end && isDigit(*p))
            ++p;
    }
    if (p >= m_end)
        throw Malformed{};
    m_at = p;

    // Most numbers of an export are short integers: those need no conversion call.
    if (whole && wholeDigits > 0 && wholeDigits <= 18) {
        qint64 value = 0;
        for (const char *digit = digits; digit < p; ++digit)
            value = value * 10 + (*digit - '0');
        return double(negative ? -value : value);
    }
    const QByteArray text = QByteArray::fromRawData(start, p - start);
    bool ok = false;
    if (integral) {
        const qlonglong value = text.toLongLong(&ok);
        if (ok)
            return double(value);
    }
    const double value = text.toDouble(&ok);
    if (!ok)
        throw Malformed{};
    // Qt keeps a whole double as an integer, which loses the sign of a zero.
    return value == 0 ? 0.0 : value;
}

void Reader::literal(const char *word, qsizetype length)
{
    // As Qt: the word and at least one byte after it.
    if (m_end - m_at <= length || std::memcmp(m_at, word, size_t(length)) != 0)
        throw Malformed{};
    m_at += length;
}

bool Reader::boolean()
{
    if (peek() != Kind::boolean)
        throw Malformed{};
    if (*m_at == 't') {
        literal("true", 4);
        return true;
    }
    literal("false", 5);
    return false;
}

void Reader::null()
{
    if (peek() != Kind::null)
        throw Malformed{};
    literal("null", 4);
}

void Reader::pulse()
{
    if (m_pulse && --m_untilPulse <= 0) {
        m_untilPulse = pulseInterval;
        m_pulse();
    }
}

void Reader::skip()
{
    // Iterative, so that a deep value costs no deep stack; true marks an object.
    QVarLengthArray<bool, 32> open;
    for (;;) {
        pulse();
        switch (peek()) {
        case Kind::object:
            beginObject();
            open.append(true);
            break;
        case Kind::array:
            beginArray();
            open.append(false);
            break;
        case Kind::string:
            ++m_at;
            (void)body(nullptr, nullptr);
            break;
        case Kind::number: (void)number(); break;
        case Kind::boolean: (void)boolean(); break;
        case Kind::null: null(); break;
        }
        for (;;) {
            if (open.isEmpty())
                return;
            if (open.back() ? nextMember() : nextElement())
                break;
            open.removeLast();
        }
    }
}

QJsonValue Reader::value()
{
    pulse();
    switch (peek()) {
    case Kind::object: {
        beginObject();
        QJsonObject object;
        // Inserting again replaces: the last of equal names wins, as in Qt's parse.
        while (nextMember()) {
            const QString key = name();
            object.insert(key, value());
        }
        return object;
    }
    case Kind::array: {
        beginArray();
        QJsonArray array;
        while (nextElement())
            array.append(value());
        return array;
    }
    case Kind::string: return string();
    case Kind::number: return number();
    case Kind::boolean: return boolean();
    case Kind::null: null(); return QJsonValue(QJsonValue::Null);
    }
    return {};
}

void Reader::end()
{
    if (skipSpace())
        throw Malformed{};
}

} // namespace JSONTokenizer
