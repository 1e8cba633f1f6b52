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
    const qsizetype chunk = g >> chunkShift;
    return (chunk < m_full.size() ? m_full[chunk] : m_last)[g & (chunkSize - 1)];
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
    if (m_last.size() == chunkSize) {
        // The full chunk joins the others: the only time their handles are copied, should
        // another holder share them.
        m_full.append(std::move(m_last));
        m_last = Chunk();
    }
    if (m_last.isEmpty()) {
        if (m_reserved > m_size)
            m_last.reserve(chunkRoom(end, 1));
        m_last.append(point);
    } else if (!m_last.isDetached()) {
        // Another holder shares the last chunk: only its points are copied.
        Chunk own;
        own.reserve(chunkRoom(end, std::min(chunkSize, 2 * m_last.size())));
        own.append(m_last);
        own.append(point);
        m_last = std::move(own);
    } else {
        m_last.append(point);
    }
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
    if (!m_last.isEmpty() && m_last.size() < chunkSize && m_last.isDetached())
        m_last.reserve(chunkRoom(end - 1, 1));
}

qsizetype QSSegment::capacity() const
{
    if (m_size == 0)
        return 0;
    return m_full.size() * chunkSize - m_offset + m_last.capacity();
}

void QSSegment::squeeze()
{
    m_reserved = 0;
    m_last.squeeze();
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
        && a.m_last.constData() == b.m_last.constData())
        return true;
    return std::equal(a.begin(), a.end(), b.begin());
}

size_t qHash(const QSSegment& segment, size_t seed)
{
    return qHashRange(segment.begin(), segment.end(), seed);
}
