#include "board/solver/BoardSolver.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <map>

namespace {

// ---- packed states -----------------------------------------------------------------------------
//
// A tube is a 32-bit code: slot k (0 the bottom) in bits 4k..4k+3, holding the colour + 1, 0 for an
// empty slot. A state is the codes of the played tubes, which are sorted by capacity so that
// tubes alike sit side by side. Its canonical key sorts the codes within each run of equal
// capacity and packs them, 4 bits a slot, into as few 64-bit words as the board needs.

using Code = std::uint32_t;
using Word = std::uint64_t;
constexpr int MAX_WORDS = (BoardSolver::MAX_TUBES * BoardSolver::MAX_SLOTS * 4 + 63) / 64;

struct Tubes {
    std::array<Code, BoardSolver::MAX_TUBES> code{};
};

int Height(Code c) { return (std::bit_width(c) + 3) / 4; }
int Nibble(Code c, int k) { return static_cast<int>((c >> (4 * k)) & 0xFu); }
int Top(Code c) { return Nibble(c, Height(c) - 1); }
Code Push(Code c, int colour) { return c | (static_cast<Code>(colour) << (4 * Height(c))); }
Code Pop(Code c) { return c & ~(Code{0xF} << (4 * (Height(c) - 1))); }
bool OneColour(Code c) {
    const int h = Height(c);
    Code same = 0;
    for (int k = 0; k < h; ++k) same |= static_cast<Code>(Nibble(c, 0)) << (4 * k);
    return c == same;
}

// The board as the search sees it: the shown tubes, sorted by capacity, with their board indices.
struct Layout {
    int n = 0;
    std::array<int, BoardSolver::MAX_TUBES> capacity{};
    std::array<int, BoardSolver::MAX_TUBES> boardIndex{};
    std::array<int, BoardSolver::MAX_TUBES> groupEnd{};  // one past the last tube of its capacity
    std::array<int, BoardSolver::MAX_COLOURS + 1> count{};  // balls of each packed colour
    int words = 1;
    int colours = 0;
};

struct Key {
    std::array<Word, MAX_WORDS> w{};
};

Key Pack(const Layout& layout, Tubes t) {
    for (int i = 0; i < layout.n;) {
        const int end = layout.groupEnd[static_cast<std::size_t>(i)];
        std::sort(t.code.begin() + i, t.code.begin() + end);
        i = end;
    }
    Key key;
    int bit = 0;
    for (int i = 0; i < layout.n; ++i) {
        const Word c = t.code[static_cast<std::size_t>(i)];
        const int width = 4 * layout.capacity[static_cast<std::size_t>(i)];
        key.w[static_cast<std::size_t>(bit / 64)] |= c << (bit % 64);
        if (bit % 64 + width > 64) key.w[static_cast<std::size_t>(bit / 64) + 1] |= c >> (64 - bit % 64);
        bit += width;
    }
    return key;
}

Tubes Unpack(const Layout& layout, const Word* w) {
    Tubes t;
    int bit = 0;
    for (int i = 0; i < layout.n; ++i) {
        const int width = 4 * layout.capacity[static_cast<std::size_t>(i)];
        Word c = w[bit / 64] >> (bit % 64);
        if (bit % 64 + width > 64) c |= w[bit / 64 + 1] << (64 - bit % 64);
        t.code[static_cast<std::size_t>(i)] = static_cast<Code>(c & ((Word{1} << width) - 1));
        bit += width;
    }
    return t;
}

bool Won(const Layout& layout, const Tubes& t) {
    for (int i = 0; i < layout.n; ++i) {
        const Code c = t.code[static_cast<std::size_t>(i)];
        if (c != 0 && (Height(c) != MAX_BALL_IN_TUBE || !OneColour(c))) return false;
    }
    return true;
}

// A bound on the moves still needed that never overestimates. Every ball above a ball of
// another colour must move at least once. Of the one-colour runs at the bottoms of the tubes,
// a colour of 4m balls keeps at most its m longest (each counted up to four balls) in place;
// the balls of its other runs must move. Zero exactly on a won board.
int Bound(const Layout& layout, const Tubes& t) {
    int moves = 0;
    std::array<std::array<int, BoardSolver::MAX_TUBES>, BoardSolver::MAX_COLOURS + 1> runs{};
    std::array<int, BoardSolver::MAX_COLOURS + 1> runCount{};
    for (int i = 0; i < layout.n; ++i) {
        const Code c = t.code[static_cast<std::size_t>(i)];
        if (c == 0) continue;
        const int h = Height(c);
        const int bottom = Nibble(c, 0);
        int run = 1;
        while (run < h && Nibble(c, run) == bottom) ++run;
        moves += h - run;
        if (run > MAX_BALL_IN_TUBE) {
            moves += run - MAX_BALL_IN_TUBE;
            run = MAX_BALL_IN_TUBE;
        }
        auto& list = runs[static_cast<std::size_t>(bottom)];
        list[static_cast<std::size_t>(runCount[static_cast<std::size_t>(bottom)]++)] = run;
    }
    for (int colour = 1; colour <= layout.colours; ++colour) {
        const int k = runCount[static_cast<std::size_t>(colour)];
        const int keep = layout.count[static_cast<std::size_t>(colour)] / MAX_BALL_IN_TUBE;
        if (k <= keep) continue;
        auto& list = runs[static_cast<std::size_t>(colour)];
        std::sort(list.begin(), list.begin() + k, std::greater<>());
        for (int j = keep; j < k; ++j) moves += list[static_cast<std::size_t>(j)];
    }
    return moves;
}

// ---- moves and pruning -------------------------------------------------------------------------

struct Move {
    std::uint8_t from, to;
};

// The moves worth trying from t. Left out, since a way to the win never needs them: moving a
// one-colour tube into an empty tube of its capacity (with the colour rule the first tube
// takes every ball the second could, so a split only costs moves; without it only a lone
// ball, whose move changes nothing); a second empty destination of the same capacity (it
// gives the same state); the move that takes back `last`.
int Moves(const Layout& layout, const Tubes& t, ColourRule rule, Move last, bool hasLast, Move* out) {
    int count = 0;
    for (int from = 0; from < layout.n; ++from) {
        const Code src = t.code[static_cast<std::size_t>(from)];
        if (src == 0) continue;
        const int colour = Top(src);
        const int srcHeight = Height(src);
        const bool oneColour = OneColour(src);
        std::array<bool, BoardSolver::MAX_SLOTS + 1> emptyTried{};
        for (int to = 0; to < layout.n; ++to) {
            if (to == from) continue;
            const Code dst = t.code[static_cast<std::size_t>(to)];
            const int capacity = layout.capacity[static_cast<std::size_t>(to)];
            if (dst == 0) {
                if (emptyTried[static_cast<std::size_t>(capacity)]) continue;
                emptyTried[static_cast<std::size_t>(capacity)] = true;
                if (oneColour && capacity == layout.capacity[static_cast<std::size_t>(from)]) {
                    const bool split = rule == ColourRule::Match
                                           ? capacity >= layout.count[static_cast<std::size_t>(colour)]
                                           : srcHeight == 1;
                    if (split) continue;
                }
            } else {
                if (Height(dst) >= capacity) continue;
                if (rule == ColourRule::Match && Top(dst) != colour) continue;
            }
            if (hasLast && last.from == to && last.to == from) continue;
            out[count++] = Move{static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to)};
        }
    }
    return count;
}

Tubes After(const Tubes& t, Move m) {
    Tubes next = t;
    const Code src = t.code[m.from];
    next.code[m.to] = Push(t.code[m.to], Top(src));
    next.code[m.from] = Pop(src);
    return next;
}

// ---- memory ------------------------------------------------------------------------------------

// Every table of one search takes its memory from here, before it grows, so the cap holds.
class Budget {
public:
    explicit Budget(std::size_t cap) : m_Cap(cap) {}
    bool Take(std::size_t bytes) {
        if (m_Used + bytes > m_Cap) return false;
        m_Used += bytes;
        m_Peak = std::max(m_Peak, m_Used);
        return true;
    }
    void Give(std::size_t bytes) { m_Used -= bytes; }
    std::size_t Peak() const { return m_Peak; }

    // Room for one more element of v, doubling its storage when it is full.
    template <class V>
    bool Room(V& v) {
        if (v.size() < v.capacity()) return true;
        const std::size_t grown = std::max<std::size_t>(v.capacity() * 2, 64);
        if (!Take((grown - v.capacity()) * sizeof(typename V::value_type))) return false;
        v.reserve(grown);
        return true;
    }

private:
    std::size_t m_Cap;
    std::size_t m_Used = 0;
    std::size_t m_Peak = 0;
};

// ---- the set of states seen --------------------------------------------------------------------

// Open addressing over ids; the keys sit one after another in one array.
class StateTable {
public:
    StateTable(int words, Budget& budget) : m_Words(words), m_Budget(budget) {}

    // The id of the key, adding it when new (`added` tells which); nothing when memory runs out.
    std::optional<std::uint32_t> Insert(const Key& key, bool& added) {
        if ((m_Size + 1) * 2 > m_Slots.size() && !Grow()) return std::nullopt;
        const std::size_t mask = m_Slots.size() - 1;
        for (std::size_t i = Hash(key.w.data()) & mask;; i = (i + 1) & mask) {
            const std::uint32_t slot = m_Slots[i];
            if (slot == 0) {
                for (int k = 0; k < m_Words; ++k) {
                    if (!m_Budget.Room(m_Keys)) return std::nullopt;
                    m_Keys.push_back(key.w[static_cast<std::size_t>(k)]);
                }
                m_Slots[i] = static_cast<std::uint32_t>(++m_Size);
                added = true;
                return static_cast<std::uint32_t>(m_Size - 1);
            }
            if (std::equal(key.w.begin(), key.w.begin() + m_Words, KeyOf(slot - 1))) {
                added = false;
                return slot - 1;
            }
        }
    }
    const Word* KeyOf(std::uint32_t id) const { return &m_Keys[id * static_cast<std::size_t>(m_Words)]; }
    std::size_t Size() const { return m_Size; }

private:
    std::size_t Hash(const Word* w) const {
        Word h = 0x9E3779B97F4A7C15ull;
        for (int i = 0; i < m_Words; ++i) {
            h ^= w[i];
            h *= 0xBF58476D1CE4E5B9ull;
            h ^= h >> 31;
        }
        return static_cast<std::size_t>(h);
    }
    bool Grow() {
        const std::size_t size = std::max<std::size_t>(m_Slots.size() * 2, 1024);
        if (!m_Budget.Take(size * sizeof(std::uint32_t))) return false;
        std::vector<std::uint32_t> slots(size, 0);
        for (std::uint32_t id = 0; id < m_Size; ++id)
            for (std::size_t i = Hash(KeyOf(id)) & (size - 1);; i = (i + 1) & (size - 1))
                if (slots[i] == 0) {
                    slots[i] = id + 1;
                    break;
                }
        m_Budget.Give(m_Slots.size() * sizeof(std::uint32_t));
        m_Slots = std::move(slots);
        return true;
    }

    int m_Words;
    Budget& m_Budget;
    std::size_t m_Size = 0;
    std::vector<std::uint32_t> m_Slots;  // id + 1, or 0 for a free slot
    std::vector<Word> m_Keys;
};

// ---- set-up ------------------------------------------------------------------------------------

struct Prepared {
    Layout layout;
    Tubes start;
    std::optional<SolveStatus> answer;  // decided before any search
    std::string reason;
};

Prepared Prepare(const BoardState& state) {
    Prepared p;
    if (auto why = BoardSolver::Unsupported(state)) {
        p.answer = SolveStatus::Undecided;
        p.reason = *why;
        return p;
    }
    std::vector<int> shown;
    for (std::size_t i = 0; i < state.tubes.size(); ++i) {
        const TubeState& tube = state.tubes[i];
        if (tube.shown && tube.capacity > 0) {
            shown.push_back(static_cast<int>(i));
        } else if (!tube.balls.empty() && !BoardRules::IsComplete(tube)) {
            // Its balls can never move, and the win needs them sorted.
            p.answer = SolveStatus::Unsolvable;
        }
    }
    std::stable_sort(shown.begin(), shown.end(), [&](int a, int b) {
        return state.tubes[static_cast<std::size_t>(a)].capacity < state.tubes[static_cast<std::size_t>(b)].capacity;
    });
    Layout& L = p.layout;
    L.n = static_cast<int>(shown.size());
    std::map<int, int> packed;  // colour id -> packed colour
    int bits = 0;
    for (int i = 0; i < L.n; ++i) {
        const TubeState& tube = state.tubes[static_cast<std::size_t>(shown[static_cast<std::size_t>(i)])];
        L.capacity[static_cast<std::size_t>(i)] = tube.capacity;
        L.boardIndex[static_cast<std::size_t>(i)] = shown[static_cast<std::size_t>(i)];
        bits += 4 * tube.capacity;
        Code c = 0;
        for (auto it = tube.balls.rbegin(); it != tube.balls.rend(); ++it) {
            auto [entry, fresh] = packed.try_emplace(*it, static_cast<int>(packed.size()) + 1);
            c = Push(c, entry->second);
            ++L.count[static_cast<std::size_t>(entry->second)];
        }
        p.start.code[static_cast<std::size_t>(i)] = c;
    }
    for (int i = L.n - 1; i >= 0; --i)
        L.groupEnd[static_cast<std::size_t>(i)] =
            (i + 1 < L.n && L.capacity[static_cast<std::size_t>(i) + 1] == L.capacity[static_cast<std::size_t>(i)])
                ? L.groupEnd[static_cast<std::size_t>(i) + 1]
                : i + 1;
    L.words = std::max(1, (bits + 63) / 64);
    L.colours = static_cast<int>(packed.size());
    // Counting: the win needs every colour in whole tubes of four, and a tube for each of them.
    int needed = 0, roomy = 0;
    for (int colour = 1; colour <= L.colours; ++colour) {
        if (L.count[static_cast<std::size_t>(colour)] % MAX_BALL_IN_TUBE != 0) p.answer = SolveStatus::Unsolvable;
        needed += L.count[static_cast<std::size_t>(colour)] / MAX_BALL_IN_TUBE;
    }
    for (int i = 0; i < L.n; ++i) roomy += L.capacity[static_cast<std::size_t>(i)] >= MAX_BALL_IN_TUBE ? 1 : 0;
    if (needed > roomy) p.answer = SolveStatus::Unsolvable;
    if (!p.answer && Won(L, p.start)) p.answer = SolveStatus::Solved;
    return p;
}

class Clock {
public:
    Clock(double seconds, const std::atomic<bool>* cancel)
        : m_Cancel(cancel), m_End(std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                       std::chrono::duration<double>(seconds))) {}
    // Reads the clock at the first call, then every 64th: a step can take tens of microseconds
    // on a large board without the colour rule, and a cap of tens of milliseconds must hold.
    bool Over() { return (m_Calls++ & 63u) == 0 && std::chrono::steady_clock::now() >= m_End; }
    bool Cancelled() const { return m_Cancel && m_Cancel->load(std::memory_order_relaxed); }

private:
    const std::atomic<bool>* m_Cancel;
    std::chrono::steady_clock::time_point m_End;
    unsigned m_Calls = 0;
};

SolveResult Early(const Prepared& p) {
    SolveResult r;
    r.status = *p.answer;
    r.reason = p.reason;
    return r;
}

SolveResult Stopped(const char* why, std::size_t states, std::size_t bytes) {
    SolveResult r;
    r.status = SolveStatus::Undecided;
    r.reason = why;
    r.states = states;
    r.peakBytes = bytes;
    return r;
}

// The board moves that lead through the canonical states `path` from the start.
std::vector<MoveBallData> BoardMoves(const Layout& layout, Tubes t, const std::vector<Key>& path, ColourRule rule) {
    std::vector<MoveBallData> moves;
    std::array<Move, BoardSolver::MAX_TUBES * BoardSolver::MAX_TUBES> buffer{};
    for (const Key& next : path) {
        const int n = Moves(layout, t, rule, Move{}, false, buffer.data());
        for (int i = 0; i < n; ++i) {
            const Tubes candidate = After(t, buffer[static_cast<std::size_t>(i)]);
            const Key key = Pack(layout, candidate);
            if (std::equal(key.w.begin(), key.w.begin() + layout.words, next.w.begin())) {
                moves.push_back({layout.boardIndex[buffer[static_cast<std::size_t>(i)].from],
                                 layout.boardIndex[buffer[static_cast<std::size_t>(i)].to]});
                t = candidate;
                break;
            }
        }
    }
    return moves;
}

// Best first over the states seen: buckets by f = g + weight * h, and within one f by h, the
// deepest first. With weight 1 it is A*: h changes by at most one a move, so the first time a
// state is taken out its g is the fewest moves to it, and a better g found later still
// re-opens it. A larger weight leads the search on faster, to a way that may be longer.
SolveResult BestFirst(const Prepared& p, ColourRule rule, const SolveLimits& limits, int weight) {
    const Layout& L = p.layout;
    using namespace BoardSolver;

    Budget budget(limits.memoryBytes);
    StateTable seen(L.words, budget);
    std::vector<std::uint32_t> parent;
    std::vector<std::uint16_t> depth;
    std::vector<std::uint8_t> bound;
    std::vector<std::vector<std::vector<std::uint32_t>>> open;  // [f][h] -> ids
    std::size_t openEntries = 0;
    std::size_t lowest = 0;  // no bucket below it holds an entry
    Clock clock(limits.seconds, limits.cancel);
    auto stop = [&](const char* why) { return Stopped(why, seen.Size(), budget.Peak()); };
    auto enqueue = [&](std::uint32_t id) {
        const auto f = static_cast<std::size_t>(depth[id]) + static_cast<std::size_t>(weight) * bound[id];
        // The bucket lists themselves are small: f and h stay below a few hundred.
        if (open.size() <= f) open.resize(f + 1);
        if (open[f].size() <= bound[id]) open[f].resize(bound[id] + std::size_t{1});
        auto& bucket = open[f][bound[id]];
        if (!budget.Room(bucket)) return false;
        bucket.push_back(id);
        ++openEntries;
        lowest = std::min(lowest, f);
        return true;
    };
    auto record = [&](std::uint32_t from, std::uint16_t g, std::uint8_t h) {
        if (!budget.Room(parent) || !budget.Room(depth) || !budget.Room(bound)) return false;
        parent.push_back(from);
        depth.push_back(g);
        bound.push_back(h);
        return true;
    };
    auto path = [&](std::uint32_t id) {
        std::vector<Key> keys;
        for (; id != 0; id = parent[id]) {
            Key k;
            std::copy(seen.KeyOf(id), seen.KeyOf(id) + L.words, k.w.begin());
            keys.push_back(k);
        }
        std::reverse(keys.begin(), keys.end());
        return keys;
    };

    bool added = false;
    if (!seen.Insert(Pack(L, p.start), added) || !record(0, 0, static_cast<std::uint8_t>(Bound(L, p.start))) ||
        !enqueue(0))
        return stop("memory");
    std::array<Move, MAX_TUBES * MAX_TUBES> buffer{};
    while (openEntries > 0) {
        std::size_t& f = lowest;
        // The lowest f, and in it the lowest h: a child of the same f has a lower h than its parent.
        while (f < open.size() && std::all_of(open[f].begin(), open[f].end(), [](const auto& b) { return b.empty(); })) ++f;
        std::size_t h = 0;
        while (open[f][h].empty()) ++h;
        const std::uint32_t id = open[f][h].back();
        open[f][h].pop_back();
        --openEntries;
        // A stale entry: the state was reached sooner.
        if (static_cast<std::size_t>(depth[id]) + static_cast<std::size_t>(weight) * bound[id] != f) continue;
        if (clock.Over()) return stop("time");
        if (clock.Cancelled()) return stop("cancelled");
        const Tubes t = Unpack(L, seen.KeyOf(id));
        Key parentKey;
        std::copy(seen.KeyOf(parent[id]), seen.KeyOf(parent[id]) + L.words, parentKey.w.begin());
        const int n = Moves(L, t, rule, Move{}, false, buffer.data());
        for (int i = 0; i < n; ++i) {
            const Tubes next = After(t, buffer[static_cast<std::size_t>(i)]);
            const Key key = Pack(L, next);
            // The move that takes back the last one leads to the parent.
            if (id != 0 && std::equal(key.w.begin(), key.w.begin() + L.words, parentKey.w.begin())) continue;
            const auto child = seen.Insert(key, added);
            if (!child) return stop("memory");
            if (added && limits.maxStates != 0 && seen.Size() > limits.maxStates) return stop("states");
            const auto g = static_cast<std::uint16_t>(depth[id] + 1);
            if (added) {
                if (!record(id, g, static_cast<std::uint8_t>(Bound(L, next)))) return stop("memory");
            } else if (weight == 1 && g < depth[*child]) {
                parent[*child] = id;
                depth[*child] = g;
            } else {
                continue;
            }
            if (bound[*child] == 0) {
                // Won: no state still open can lead to a shorter way (its f is at least f).
                SolveResult r;
                r.status = SolveStatus::Solved;
                r.moves = BoardMoves(L, p.start, path(*child), rule);
                r.states = seen.Size();
                r.peakBytes = budget.Peak();
                return r;
            }
            if (!enqueue(*child)) return stop("memory");
        }
    }
    SolveResult r;
    r.status = SolveStatus::Unsolvable;
    r.states = seen.Size();
    r.peakBytes = budget.Peak();
    return r;
}


}  // namespace




// Without the colour rule the fast search is A* with the bound counted twice: most moves leave
// the bound as it was, which leaves a depth-first search without a lead; the moves it finds are
// short though not always the fewest.
constexpr int FREE_WEIGHT = 2;

namespace BoardSolver {

std::optional<std::string> Unsupported(const BoardState& state) {
    int shown = 0;
    std::map<int, int> colours;
    for (std::size_t i = 0; i < state.tubes.size(); ++i) {
        const TubeState& tube = state.tubes[i];
        const std::string where = "tube " + std::to_string(i);
        if (static_cast<int>(tube.balls.size()) > std::max(tube.capacity, 0))
            return where + " holds " + std::to_string(tube.balls.size()) + " balls in " +
                   std::to_string(tube.capacity) + " slots";
        for (int id : tube.balls)
            if (id < 0) return where + " holds colour " + std::to_string(id) + ": colour ids are not negative";
        if (!tube.shown || tube.capacity <= 0) continue;
        ++shown;
        if (tube.capacity > MAX_SLOTS)
            return where + " has " + std::to_string(tube.capacity) + " slots: the solver packs up to " +
                   std::to_string(MAX_SLOTS);
        for (int id : tube.balls) colours[id] = 0;
    }
    if (shown > MAX_TUBES)
        return std::to_string(shown) + " tubes are shown: the solver packs up to " + std::to_string(MAX_TUBES);
    if (static_cast<int>(colours.size()) > MAX_COLOURS)
        return std::to_string(colours.size()) + " colours: the solver packs up to " + std::to_string(MAX_COLOURS);
    return std::nullopt;
}

SolveResult Solve(const BoardState& state, ColourRule rule, const SolveLimits& limits) {
    const Prepared p = Prepare(state);
    if (p.answer) return Early(p);
    if (rule == ColourRule::Free) return BestFirst(p, rule, limits, FREE_WEIGHT);
    const Layout& L = p.layout;

    // Depth first, the most promising move first (the lowest bound afterwards, then a move onto a
    // ball before a move into an empty tube). Every state is entered once, so a search that runs
    // out of moves has seen every state the board can reach: a proof that none is won.
    struct Frame {
        Tubes tubes;
        std::uint32_t first;  // its moves in `pending`, from first to end
        std::uint32_t next;
        std::uint32_t end;
        Move via;
        bool hasVia;
    };
    std::vector<Frame> stack;
    std::vector<Move> pending;
    Budget budget(limits.memoryBytes);
    StateTable seen(L.words, budget);
    Clock clock(limits.seconds, limits.cancel);
    auto stop = [&](const char* why) { return Stopped(why, seen.Size(), budget.Peak()); };

    std::array<Move, MAX_TUBES * MAX_TUBES> buffer{};
    std::array<std::pair<int, int>, MAX_TUBES * MAX_TUBES> order{};
    auto push = [&](const Tubes& t, Move via, bool hasVia) {
        const int n = Moves(L, t, rule, via, hasVia, buffer.data());
        for (int i = 0; i < n; ++i) {
            const Move m = buffer[static_cast<std::size_t>(i)];
            const int score = Bound(L, After(t, m)) * 2 + (t.code[m.to] == 0 ? 1 : 0);
            order[static_cast<std::size_t>(i)] = {score, i};
        }
        // Worst first, so the best is taken from the back.
        std::sort(order.begin(), order.begin() + n, std::greater<>());
        const auto first = static_cast<std::uint32_t>(pending.size());
        for (int i = 0; i < n; ++i) {
            if (!budget.Room(pending)) return false;
            pending.push_back(buffer[static_cast<std::size_t>(order[static_cast<std::size_t>(i)].second)]);
        }
        if (!budget.Room(stack)) return false;
        stack.push_back(Frame{t, first, first, static_cast<std::uint32_t>(pending.size()), via, hasVia});
        return true;
    };

    bool added = false;
    if (!seen.Insert(Pack(L, p.start), added) || !push(p.start, Move{}, false)) return stop("memory");
    while (!stack.empty()) {
        if (clock.Over()) return stop("time");
        if (clock.Cancelled()) return stop("cancelled");
        Frame& top = stack.back();
        if (top.next == top.end) {
            pending.resize(top.first);
            stack.pop_back();
            continue;
        }
        const Move m = pending[--top.end];
        const Tubes next = After(top.tubes, m);
        const auto id = seen.Insert(Pack(L, next), added);
        if (!id) return stop("memory");
        if (!added) continue;
        if (limits.maxStates != 0 && seen.Size() > limits.maxStates) return stop("states");
        if (Won(L, next)) {
            SolveResult r;
            r.status = SolveStatus::Solved;
            for (std::size_t i = 1; i < stack.size(); ++i)
                r.moves.push_back({L.boardIndex[stack[i].via.from], L.boardIndex[stack[i].via.to]});
            r.moves.push_back({L.boardIndex[m.from], L.boardIndex[m.to]});
            r.states = seen.Size();
            r.peakBytes = budget.Peak();
            return r;
        }
        if (!push(next, m, true)) return stop("memory");
    }
    SolveResult r;
    r.status = SolveStatus::Unsolvable;
    r.states = seen.Size();
    r.peakBytes = budget.Peak();
    return r;
}

SolveResult SolveFewest(const BoardState& state, ColourRule rule, const SolveLimits& limits) {
    const Prepared p = Prepare(state);
    if (p.answer) return Early(p);
    return BestFirst(p, rule, limits, 1);
}

bool Replays(const BoardState& state, const std::vector<MoveBallData>& moves, ColourRule rule) {
    BoardState board = state;
    for (const MoveBallData& m : moves) {
        if (!BoardRules::IsLegal(board, m, rule)) return false;
        board = *BoardRules::Apply(board, m);
    }
    return BoardRules::IsWon(board);
}

}  // namespace BoardSolver
