#include "model/keptbytes.h"

#include <zstd.h>

#include <algorithm>
#include <memory>

namespace Model {

namespace {

// The fastest level: a comment export (short lines of words, repeated names and flags) still
// comes out about four times smaller, and the compression costs a fraction of the parse.
constexpr int compressionLevel = 1;

struct ContextFree {
    void operator()(ZSTD_CCtx *context) const { ZSTD_freeCCtx(context); }
};

} // namespace

std::optional<KeptBytes> KeptBytes::compressed(const QByteArray &bytes, std::stop_token stop)
{
    const std::unique_ptr<ZSTD_CCtx, ContextFree> context(ZSTD_createCCtx());
    if (!context)
        return KeptBytes(bytes);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, compressionLevel);
    auto blocks = std::make_shared<Blocks>();
    blocks->size = bytes.size();
    blocks->blocks.reserve((bytes.size() + blockSize - 1) / blockSize);
    // Each block is compressed into one scratch buffer and copied out at its size, so a block
    // holds no slack up to the compressor's bound.
    QByteArray scratch(qsizetype(ZSTD_compressBound(std::size_t(blockSize))), Qt::Uninitialized);
    for (qsizetype from = 0; from < bytes.size(); from += blockSize) {
        if (stop.stop_requested())
            return std::nullopt;
        const qsizetype length = std::min(blockSize, bytes.size() - from);
        const std::size_t written = ZSTD_compress2(context.get(), scratch.data(), std::size_t(scratch.size()),
                                                   bytes.constData() + from, std::size_t(length));
        if (ZSTD_isError(written))
            return KeptBytes(bytes);
        blocks->blocks.append(QByteArray(scratch.constData(), qsizetype(written)));
    }
    KeptBytes kept;
    kept.m_compressed = std::move(blocks);
    return kept;
}

QByteArray KeptBytes::bytes() const
{
    if (!m_compressed)
        return m_raw;
    QByteArray bytes(m_compressed->size, Qt::Uninitialized);
    qsizetype at = 0;
    for (const QByteArray &block : m_compressed->blocks) {
        const std::size_t length = std::size_t(std::min(blockSize, bytes.size() - at));
        [[maybe_unused]] const std::size_t written =
            ZSTD_decompress(bytes.data() + at, length, block.constData(), std::size_t(block.size()));
        // The blocks were made here, each from exactly this many bytes.
        Q_ASSERT(written == length);
        at += qsizetype(length);
    }
    return bytes;
}

qsizetype KeptBytes::size() const
{
    return m_compressed ? m_compressed->size : m_raw.size();
}

qsizetype KeptBytes::heldSize() const
{
    if (!m_compressed)
        return m_raw.size();
    qsizetype held = 0;
    for (const QByteArray &block : m_compressed->blocks)
        held += block.size();
    return held;
}

bool KeptBytes::isSharedWith(const KeptBytes &other) const
{
    return m_compressed ? m_compressed == other.m_compressed : !other.m_compressed && m_raw.isSharedWith(other.m_raw);
}

bool KeptBytes::operator==(const KeptBytes &other) const
{
    if (isSharedWith(other))
        return true;
    if (size() != other.size())
        return false;
    if (!m_compressed && !other.m_compressed)
        return m_raw == other.m_raw;
    // The compressor gives the same blocks for the same bytes: only a mix of forms decompresses.
    if (m_compressed && other.m_compressed)
        return m_compressed->blocks == other.m_compressed->blocks;
    return bytes() == other.bytes();
}

} // namespace Model
