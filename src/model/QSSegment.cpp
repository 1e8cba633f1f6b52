#include "model/QSSegment.h"

#include <algorithm>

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
    return m_chunks[g >> chunkShift][g & (chunkSize - 1)];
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
    if ((end & (chunkSize - 1)) == 0) {
        Chunk fresh;
        if (m_reserved > end)
            fresh.reserve(chunkRoom(end, 1));
        fresh.append(point);
        m_chunks.append(std::move(fresh));
    } else {
        // The handle list is copied if another holder shares it; its last chunk then still belongs
        // to both, and only that chunk's points are copied.
        Chunk& last = m_chunks.last();
        if (!last.isDetached()) {
            Chunk own;
            own.reserve(chunkRoom(end, 2 * last.size()));
            own.append(last);
            own.append(point);
            last = std::move(own);
        } else {
            last.append(point);
        }
    }
    ++m_size;
}

void QSSegment::append(const QSSegment& points)
{
    if (m_size == 0 && m_chunks.isEmpty()) {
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
    m_chunks.reserve((m_offset + count + chunkSize - 1) >> chunkShift);
    if ((end & (chunkSize - 1)) != 0 && m_chunks.constLast().isDetached())
        m_chunks.last().reserve(chunkRoom(end - 1, 1));
}

qsizetype QSSegment::capacity() const
{
    if (m_chunks.isEmpty())
        return 0;
    return (m_chunks.size() - 1) * chunkSize - m_offset + m_chunks.constLast().capacity();
}

void QSSegment::squeeze()
{
    m_reserved = 0;
    if (!m_chunks.isEmpty())
        m_chunks.last().squeeze();
    m_chunks.squeeze();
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
        const qsizetype passed = m_offset >> chunkShift;
        if (passed > 0) {
            m_chunks.remove(0, passed);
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
    if (a.m_offset == b.m_offset && a.m_chunks.constData() == b.m_chunks.constData())
        return true;
    return std::equal(a.begin(), a.end(), b.begin());
}

size_t qHash(const QSSegment& segment, size_t seed)
{
    return qHashRange(segment.begin(), segment.end(), seed);
}
