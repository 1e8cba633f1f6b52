#include "model/QSSegment.h"

#include <algorithm>
#include <memory>
#include <new>

// ---- Chunk -----------------------------------------------------------------------------------------

QSSegment::Chunk QSSegment::Chunk::withRoom(qsizetype room)
{
    Chunk chunk;
    void* memory = ::operator new(sizeof(Block) + std::size_t(room) * sizeof(QSTripPoint));
    chunk.m_block = new (memory) Block;
    chunk.m_block->room = room;
    return chunk;
}

void QSSegment::Chunk::release()
{
    if (!m_block || m_block->ref.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    std::destroy_n(m_block->points(), m_block->written.load(std::memory_order_relaxed));
    m_block->~Block();
    ::operator delete(m_block);
    m_block = nullptr;
}

bool QSSegment::Chunk::tryAppend(qsizetype count, const QSTripPoint& point)
{
    if (!m_block || count >= m_block->room)
        return false;
    qsizetype written = count;
    if (!m_block->written.compare_exchange_strong(written, count + 1, std::memory_order_acq_rel)) {
        // Points after ours were written by a copy. When that copy is gone they are nobody's.
        if (isShared() || written < count)
            return false;
        std::destroy_n(m_block->points() + count, written - count);
        m_block->written.store(count + 1, std::memory_order_relaxed);
    }
    new (m_block->points() + count) QSTripPoint(point);
    return true;
}

QSSegment::Chunk QSSegment::Chunk::ownCopy(qsizetype count, qsizetype room) const
{
    Chunk own = withRoom(std::max(room, count));
    std::uninitialized_copy_n(data(), count, own.m_block->points());
    own.m_block->written.store(count, std::memory_order_relaxed);
    return own;
}

QSTripPoint& QSSegment::Chunk::writable(qsizetype i, qsizetype count)
{
    if (isShared())
        *this = ownCopy(count, room());
    return m_block->points()[i];
}

// ---- QSSegment -------------------------------------------------------------------------------------

QSSegment::QSSegment(std::initializer_list<QSTripPoint> points)
{
    reserve(qsizetype(points.size()));
    for (const QSTripPoint& p : points)
        append(p);
}

QSSegment::QSSegment(qsizetype count, const QSTripPoint& point)
{
    reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        append(point);
}

QSTripPoint& QSSegment::operator[](qsizetype i)
{
    Q_ASSERT(i >= 0 && i < m_size);
    const qsizetype g = m_offset + i;
    const qsizetype chunk = g >> chunkShift;
    if (chunk < m_full.size())
        return m_full[chunk].writable(g & (chunkSize - 1), chunkSize);
    return m_last.writable(g & (chunkSize - 1), m_lastSize);
}

qsizetype QSSegment::chunkRoom(qsizetype at, qsizetype least) const
{
    // Room up to the reserved count, within the chunk that holds index `at` (counted as m_offset
    // counts); without a reservation a chunk grows as a QList does, so short segments stay small.
    const qsizetype chunkStart = at & ~(chunkSize - 1);
    return std::min(chunkSize, std::max(least, m_offset + m_reserved - chunkStart));
}

void QSSegment::append(const QSTripPoint& point)
{
    const qsizetype end = m_offset + m_size;
    if (m_lastSize == chunkSize) {
        // The full chunk joins the others: the only time their handles are copied, should
        // another holder share them.
        m_full.append(std::move(m_last));
        m_last = Chunk();
        m_lastSize = 0;
    }
    if (m_lastSize == 0) {
        // Past the first chunk the segment is a long one: the chunk takes its whole room at once,
        // so that no append while a copy is held has to copy it as it grows.
        m_last = Chunk::withRoom(!m_full.isEmpty() ? chunkSize : m_reserved > m_size ? chunkRoom(end, 1)
                                                                                     : 1);
    } else if (!m_last.tryAppend(m_lastSize, point)) {
        // The room is used up, or a copy wrote its own next point there: these points go into
        // storage of our own, with room to grow as a QList's.
        m_last = m_last.ownCopy(m_lastSize, chunkRoom(end, std::min(chunkSize, 2 * m_lastSize)));
    } else {
        ++m_lastSize;
        ++m_size;
        return;
    }
    m_last.tryAppend(m_lastSize, point);
    ++m_lastSize;
    ++m_size;
}

void QSSegment::append(const QSSegment& points)
{
    if (m_size == 0) {
        *this = points;
        return;
    }
    reserve(m_size + points.size());
    for (const QSTripPoint& p : points)
        append(p);
}

void QSSegment::reserve(qsizetype count)
{
    if (count <= m_size)
        return;
    m_reserved = count;
    const qsizetype end = m_offset + m_size;
    m_full.reserve((m_offset + count) >> chunkShift);
    if (m_lastSize > 0 && m_lastSize < chunkSize && !m_last.isShared()) {
        const qsizetype room = chunkRoom(end - 1, 1);
        if (room > m_last.room())
            m_last = m_last.ownCopy(m_lastSize, room);
    }
}

qsizetype QSSegment::capacity() const
{
    if (m_size == 0)
        return 0;
    return m_full.size() * chunkSize - m_offset + m_last.room();
}

void QSSegment::squeeze()
{
    m_reserved = 0;
    if (m_lastSize > 0 && m_last.room() > m_lastSize)
        m_last = m_last.ownCopy(m_lastSize, m_lastSize);
    m_full.squeeze();
}

void QSSegment::remove(qsizetype from, qsizetype count)
{
    Q_ASSERT(from >= 0 && count >= 0 && from + count <= m_size);
    if (count == 0)
        return;
    if (count == m_size) {
        clear();
        return;
    }
    if (from == 0) {
        m_offset += count;
        m_size -= count;
        // Points remain, so the first of them lies in a full chunk or in the last one.
        if (const qsizetype passed = m_offset >> chunkShift; passed > 0) {
            m_full.remove(0, passed);
            m_offset &= chunkSize - 1;
        }
        return;
    }
    QSSegment kept = sliced(0, from);
    for (qsizetype i = from + count; i < m_size; ++i)
        kept.append(at(i));
    *this = std::move(kept);
}

QSSegment QSSegment::sliced(qsizetype from, qsizetype count) const
{
    Q_ASSERT(from >= 0 && count >= 0 && from + count <= m_size);
    QSSegment part;
    part.reserve(count);
    const const_iterator start = begin() + from;
    for (const_iterator i = start; i != start + count; ++i)
        part.append(*i);
    return part;
}

QSSegment QSSegment::mid(qsizetype from, qsizetype count) const
{
    // QList's rules: a start before 0 shortens the part, a negative count runs to the end.
    if (from >= m_size)
        return {};
    if (from < 0) {
        if (count >= 0)
            count = std::max<qsizetype>(0, count + from);
        from = 0;
    }
    if (count < 0 || count > m_size - from)
        count = m_size - from;
    return sliced(from, count);
}

bool operator==(const QSSegment& a, const QSSegment& b)
{
    // As QList: a copy that shares the storage is equal without a look at its points.
    if (a.m_size != b.m_size)
        return false;
    if (a.m_offset == b.m_offset && a.m_full.constData() == b.m_full.constData()
        && a.m_last.sameStorage(b.m_last))
        return true;
    return std::equal(a.begin(), a.end(), b.begin());
}

size_t qHash(const QSSegment& segment, size_t seed)
{
    return qHashRange(segment.begin(), segment.end(), seed);
}
