#pragma once

#include <QByteArray>
#include <QList>

#include <memory>
#include <optional>
#include <stop_token>

namespace Model {

/// A comment export's bytes as the model keeps them while its review is open: as they are, or
/// compressed in independent blocks, several times smaller, for a file large enough that its
/// bytes would otherwise outweigh much of what was read from them. Copies share one store.
class KeptBytes
{
public:
    /// The bytes of each compressed block but the last.
    static constexpr qsizetype blockSize = qsizetype(1) << 20;

    KeptBytes() = default;
    /// Kept as they are.
    explicit KeptBytes(QByteArray bytes) : m_raw(std::move(bytes)) {}

    /// The bytes compressed block by block; none once `stop` asks between two blocks. Bytes
    /// the compressor fails on are kept as they are.
    [[nodiscard]] static std::optional<KeptBytes> compressed(const QByteArray &bytes, std::stop_token stop = {});

    /// The bytes, decompressed whole when they are kept compressed.
    [[nodiscard]] QByteArray bytes() const;
    /// The number of bytes kept for.
    [[nodiscard]] qsizetype size() const;
    [[nodiscard]] bool isCompressed() const { return m_compressed != nullptr; }
    /// The bytes this holds in memory: the compressed blocks, or the bytes themselves.
    [[nodiscard]] qsizetype heldSize() const;

    /// True when both hold the one store: no byte needs comparing.
    [[nodiscard]] bool isSharedWith(const KeptBytes &other) const;
    /// The same bytes, however kept.
    bool operator==(const KeptBytes &other) const;

private:
    struct Blocks {
        qsizetype size = 0;
        QList<QByteArray> blocks;
    };

    QByteArray m_raw;
    std::shared_ptr<const Blocks> m_compressed;
};

} // namespace Model
