#pragma once
// One run of a trip's points in time order, held in shared chunks of `chunkSize` points, so that
// a copy shares every point and changing one copy never copies the whole run. A recording appends
// to a segment that the save snapshot, the trip page and the route drawings all hold: a point
// goes into the last chunk's spare room in place, as the points those holders see never move and
// never change; only when another copy has already written past this one's points, or the room is
// used up, is the last chunk copied. The full chunks (and their handles) are not touched until the
// last one fills. Dropping points from the front (the recording's point cap) moves an offset into
// the first chunk and lets go of the chunks it has passed. Reads are those of a QList: size, at,
// operator[], first, last, const iteration in order.
// Equality: the points in order, as QList compares them (the same storage counts as equal).
// Thread rule: a plain value; copies may be read, and changed, on other threads while this one
// changes.

#include "model/QSTripPoint.h"

#include <QHashFunctions>
#include <QList>
#include <QtGlobal>
#include <atomic>
#include <initializer_list>
#include <iterator>
#include <utility>

class QSSegment {
public:
    /// Storage of up to `room` points that copies share. The points written into it stay where
    /// they are and as they are while it is shared; a copy may write the next point in place when
    /// its points are all that was written so far. Outside the segment only as forEachRun gives
    /// it: a handle that keeps a full chunk's points as they are.
    class Chunk {
    public:
        Chunk() = default;
        Chunk(const Chunk& other) noexcept : m_block(other.m_block) { retain(); }
        Chunk(Chunk&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
        Chunk& operator=(Chunk other) noexcept
        {
            std::swap(m_block, other.m_block);
            return *this;
        }
        ~Chunk() { release(); }

        static Chunk withRoom(qsizetype room);
        const QSTripPoint* data() const { return m_block ? m_block->points() : nullptr; }
        qsizetype room() const { return m_block ? m_block->room : 0; }
        bool isShared() const { return m_block && m_block->ref.load(std::memory_order_acquire) > 1; }
        bool sameStorage(const Chunk& other) const { return m_block == other.m_block; }
        /// Writes `point` after the first `count` points, in place: false when the room is used
        /// up or another holder has written after them.
        bool tryAppend(qsizetype count, const QSTripPoint& point);
        /// Storage of its own for the first `count` points, with `room` in all.
        Chunk ownCopy(qsizetype count, qsizetype room) const;
        /// The point at `i`, in storage held by no other copy.
        QSTripPoint& writable(qsizetype i, qsizetype count);

    private:
        struct Block {
            std::atomic<int> ref{1};
            std::atomic<qsizetype> written{0};  // points constructed, from the start
            qsizetype room = 0;
            QSTripPoint* points() const
            {
                return reinterpret_cast<QSTripPoint*>(const_cast<Block*>(this) + 1);
            }
        };
        static_assert(sizeof(Block) % alignof(QSTripPoint) == 0);
        void retain() const
        {
            if (m_block)
                m_block->ref.fetch_add(1, std::memory_order_relaxed);
        }
        void release();
        Block* m_block = nullptr;
    };

    static constexpr int chunkShift = 8;
    /// Points a chunk holds; every chunk but the last is full.
    static constexpr qsizetype chunkSize = qsizetype(1) << chunkShift;

    using value_type = QSTripPoint;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using reference = const QSTripPoint&;
    using const_reference = const QSTripPoint&;
    using pointer = const QSTripPoint*;
    using const_pointer = const QSTripPoint*;

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = QSTripPoint;
        using difference_type = qsizetype;
        using pointer = const QSTripPoint*;
        using reference = const QSTripPoint&;

        const_iterator() = default;
        reference operator*() const
        {
            const qsizetype chunk = m_at >> chunkShift;
            return (chunk < m_fullCount ? m_full[chunk].data() : m_last)[m_at & (chunkSize - 1)];
        }
        pointer operator->() const { return &**this; }
        reference operator[](difference_type n) const { return *(*this + n); }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator was = *this;
            ++m_at;
            return was;
        }
        const_iterator& operator--()
        {
            --m_at;
            return *this;
        }
        const_iterator operator--(int)
        {
            const_iterator was = *this;
            --m_at;
            return was;
        }
        const_iterator& operator+=(difference_type n)
        {
            m_at += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n)
        {
            m_at -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
        friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
        friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const_iterator a, const_iterator b) { return a.m_at - b.m_at; }
        friend bool operator==(const_iterator a, const_iterator b) { return a.m_at == b.m_at; }
        friend auto operator<=>(const_iterator a, const_iterator b) { return a.m_at <=> b.m_at; }

    private:
        friend class QSSegment;
        const_iterator(const QSSegment& s, qsizetype at)
            : m_full(s.m_full.constData()), m_fullCount(s.m_full.size()), m_last(s.m_last.data()), m_at(at)
        {
        }
        const Chunk* m_full = nullptr;
        qsizetype m_fullCount = 0;
        const QSTripPoint* m_last = nullptr;
        qsizetype m_at = 0;  // counted from the first chunk's start, dropped points included
    };
    using iterator = const_iterator;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;
    using reverse_iterator = const_reverse_iterator;

    QSSegment() = default;
    QSSegment(std::initializer_list<QSTripPoint> points);
    QSSegment(qsizetype count, const QSTripPoint& point);
    template <typename It, typename = typename std::iterator_traits<It>::iterator_category>
    QSSegment(It first, It last)
    {
        for (; first != last; ++first)
            append(*first);
    }

    qsizetype size() const noexcept { return m_size; }
    qsizetype count() const noexcept { return m_size; }
    qsizetype length() const noexcept { return m_size; }
    bool isEmpty() const noexcept { return m_size == 0; }
    bool empty() const noexcept { return m_size == 0; }

    const QSTripPoint& at(qsizetype i) const
    {
        Q_ASSERT(i >= 0 && i < m_size);
        const qsizetype g = m_offset + i;
        const qsizetype chunk = g >> chunkShift;
        return (chunk < m_full.size() ? m_full.at(chunk) : m_last).data()[g & (chunkSize - 1)];
    }
    const QSTripPoint& operator[](qsizetype i) const { return at(i); }
    /// Detaches the one chunk that holds point `i`.
    QSTripPoint& operator[](qsizetype i);
    const QSTripPoint& first() const { return at(0); }
    const QSTripPoint& last() const { return at(m_size - 1); }
    QSTripPoint& first() { return (*this)[0]; }
    QSTripPoint& last() { return (*this)[m_size - 1]; }
    const QSTripPoint& constFirst() const { return at(0); }
    const QSTripPoint& constLast() const { return at(m_size - 1); }
    const QSTripPoint& front() const { return at(0); }
    const QSTripPoint& back() const { return at(m_size - 1); }

    const_iterator begin() const { return {*this, m_offset}; }
    const_iterator end() const { return {*this, m_offset + m_size}; }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const_iterator constBegin() const { return begin(); }
    const_iterator constEnd() const { return end(); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    const_reverse_iterator crbegin() const { return rbegin(); }
    const_reverse_iterator crend() const { return rend(); }

    void append(const QSTripPoint& point);
    void append(const QSSegment& points);
    void push_back(const QSTripPoint& point) { append(point); }
    void emplaceBack(const QSTripPoint& point) { append(point); }
    QSSegment& operator<<(const QSTripPoint& point)
    {
        append(point);
        return *this;
    }
    QSSegment& operator+=(const QSTripPoint& point)
    {
        append(point);
        return *this;
    }
    QSSegment& operator+=(const QSSegment& points)
    {
        append(points);
        return *this;
    }
    /// Room for `count` points: the chunk handles now, each chunk's points as it starts (so a short
    /// segment takes no more than it asked for).
    void reserve(qsizetype count);
    /// Points it holds room for without allocating.
    qsizetype capacity() const;
    /// Gives back the spare room of the last chunk and of the chunk handles.
    void squeeze();
    void clear() { *this = QSSegment(); }
    /// Removes `count` points from `from`. From the front it moves the offset and lets go of whole
    /// chunks without copying a point; elsewhere the points after the gap are copied.
    void remove(qsizetype from, qsizetype count = 1);
    void removeFirst() { remove(0, 1); }
    void removeLast() { remove(m_size - 1, 1); }

    /// Visits the points in order as runs of adjacent storage, calling
    /// visit(const QSTripPoint* points, qsizetype count, const Chunk* whole) for each. `whole` is
    /// given when the run is every point of a full chunk: while a copy of it lives, those points
    /// stay where and as they are (a writer copies them first), so its address names them.
    template <typename Visit>
    void forEachRun(Visit&& visit) const
    {
        if (m_size == 0)
            return;
        qsizetype skip = m_offset;
        for (const Chunk& chunk : m_full) {
            visit(chunk.data() + skip, chunkSize - skip, skip == 0 ? &chunk : nullptr);
            skip = 0;
        }
        const bool lastIsWhole = skip == 0 && m_lastSize == chunkSize;
        visit(m_last.data() + skip, m_lastSize - skip, lastIsWhole ? &m_last : nullptr);
    }

    /// Copies of a part.
    QSSegment sliced(qsizetype from, qsizetype count) const;
    QSSegment sliced(qsizetype from) const { return sliced(from, m_size - from); }
    QSSegment first(qsizetype count) const { return sliced(0, count); }
    QSSegment last(qsizetype count) const { return sliced(m_size - count, count); }
    QSSegment mid(qsizetype from, qsizetype count = -1) const;

    friend bool operator==(const QSSegment& a, const QSSegment& b);
    friend bool operator!=(const QSSegment& a, const QSSegment& b) { return !(a == b); }

private:
    qsizetype chunkRoom(qsizetype at, qsizetype least) const;

    QList<Chunk> m_full;       // each of chunkSize points
    Chunk m_last;              // the points after them
    qsizetype m_lastSize = 0;  // points of m_last that this segment holds: 1 to chunkSize, 0 only when empty
    qsizetype m_offset = 0;    // points of the first chunk that were dropped; under chunkSize
    qsizetype m_size = 0;
    qsizetype m_reserved = 0;  // the count last asked for by reserve()
};
/// As QList's: the points' hashes in order.
size_t qHash(const QSSegment& segment, size_t seed = 0);
// Qt's containers may move it with memcpy: Qt list handles and counts.
Q_DECLARE_TYPEINFO(QSSegment, Q_RELOCATABLE_TYPE);
