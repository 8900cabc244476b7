#pragma once

#include <QString>

#include <new>

// Copies of strings made for many comments in a row, and the letting go of them. The readers keep
// their texts in a few shared blocks and each name once, so the strings of ten thousand comments
// share a handful of counts, and each copy or release is an atomic step on the count the step
// before just took. Strings with the same data one after another change its count once, by how
// many there were, when the next string's data differs or the run ends.

/// Until the run settles the count is short: nothing copied in the run, nor what it was copied
/// from, may be dropped or changed before then.
class TextCopyRun
{
public:
    TextCopyRun() = default;
    TextCopyRun(const TextCopyRun &) = delete;
    TextCopyRun &operator=(const TextCopyRun &) = delete;
    ~TextCopyRun() { settle(); }

    [[nodiscard]] QString copy(const QString &text)
    {
        const QString::DataPointer &from = text.data_ptr();
        Data *data = const_cast<QString::DataPointer &>(from).d_ptr();
        // Literals and null strings have no count.
        if (!data)
            return text;
        if (data != m_data) {
            settle();
            m_data = data;
        }
        ++m_owed;
        return QString(QString::DataPointer(data, const_cast<char16_t *>(from.data()), from.size));
    }

    /// Raises the count by the copies made so far.
    void settle()
    {
        if (m_owed > 0)
            m_data->ref_.fetchAndAddRelaxed(m_owed);
        m_owed = 0;
    }

private:
    using Data = QTypedArrayData<char16_t>;
    Data *m_data = nullptr;
    int m_owed = 0;
};

/// Lets go of strings about to be freed, lowering the count of a run of them once.
class TextReleaseRun
{
public:
    TextReleaseRun() = default;
    TextReleaseRun(const TextReleaseRun &) = delete;
    TextReleaseRun &operator=(const TextReleaseRun &) = delete;
    ~TextReleaseRun() { drop(); }

    /// Leaves `text` null; the count it held is lowered with the rest of its run.
    void release(QString &text)
    {
        Data *data = text.data_ptr().d_ptr();
        if (!data)
            return;
        // Moved into storage that is never destroyed: the string is left null and the count as it
        // was, for the run to lower.
        alignas(QString::DataPointer) unsigned char taken[sizeof(QString::DataPointer)];
        new (taken) QString::DataPointer(std::move(text.data_ptr()));
        if (data != m_data) {
            drop();
            m_data = data;
        }
        ++m_owed;
    }

private:
    using Data = QTypedArrayData<char16_t>;

    void drop()
    {
        if (m_owed > 0 && m_data->ref_.fetchAndSubOrdered(m_owed) == m_owed)
            Data::deallocate(m_data);
        m_owed = 0;
    }

    Data *m_data = nullptr;
    int m_owed = 0;
};
