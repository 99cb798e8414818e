#include "pdf/reading_order.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <tuple>

namespace corvane {

namespace {

constexpr double LINE_MARGIN = 0.3;
constexpr double BOXES_FLOW = 0.5;
constexpr int GRID = 50;
// The pairwise grouping keeps every pair of boxes in a queue; beyond this many boxes a page would cost
// more time and memory than its order is worth, so it falls back to top down, left to right.
constexpr size_t MAX_BOXES = 1000;
// Finding the neighbours of every line costs the square of the lines in one place; beyond this many lines a
// page is not a document anyone reads, and its lines keep the simple order.
constexpr size_t MAX_LINES = 20000;
constexpr double MAX_PAGE_SIDE = 30000;  // ten times the largest page a PDF may declare

struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    void expand(const Box& b) {
        x0 = std::min(x0, b.x0);
        y0 = std::min(y0, b.y0);
        x1 = std::max(x1, b.x1);
        y1 = std::max(y1, b.y1);
    }
};

Box box_of(const TextLine& l) {
    return {l.x0, l.y0, l.x1, l.y1};
}

// The reference's spatial index: objects registered in the 50-unit cells their box covers within the
// page. Its lookups list objects cell by cell, row by row, which is the order neighbours are met in.
class Plane {
  public:
    Plane(double width, double height)
        : w_(width), h_(height), cols_(cell(width) + 2), rows_(cell(height) + 2), cells_(cols_ * rows_) {}

    void add(int id, const Box& b) {
        for_cells(b, [&](std::vector<int>& c) { c.push_back(id); });
        if (static_cast<size_t>(id) >= present_.size()) present_.resize(id + 1, 0);
        present_[id] = 1;
        seq_.push_back(id);
        boxes_.resize(std::max(boxes_.size(), present_.size()));
        boxes_[id] = b;
    }

    void remove(int id) {
        for_cells(boxes_[id], [&](std::vector<int>& c) {
            auto it = std::find(c.begin(), c.end(), id);
            if (it != c.end()) c.erase(it);
        });
        present_[id] = 0;
    }

    template <class F>
    void find(const Box& q, F&& yield) {
        ++stamp_;
        if (seen_.size() < present_.size()) seen_.resize(present_.size(), 0);
        for_cells(q, [&](std::vector<int>& c) {
            for (int id : c) {
                if (seen_[id] == stamp_) continue;
                seen_[id] = stamp_;
                const Box& b = boxes_[id];
                if (b.x1 <= q.x0 || q.x1 <= b.x0 || b.y1 <= q.y0 || q.y1 <= b.y0) continue;
                yield(id);
            }
        });
    }

    // Present objects in the order they were added.
    std::vector<int> members() const {
        std::vector<int> out;
        for (int id : seq_)
            if (present_[id]) out.push_back(id);
        return out;
    }

  private:
    static long cell(double v) { return static_cast<long>(v) / GRID; }

    template <class F>
    void for_cells(const Box& b, F&& f) {
        if (b.x1 <= 0 || w_ <= b.x0 || b.y1 <= 0 || h_ <= b.y0) return;
        const double x0 = std::max(0.0, b.x0), y0 = std::max(0.0, b.y0);
        const double x1 = std::min(w_, b.x1), y1 = std::min(h_, b.y1);
        const long gx1 = std::min<long>(cell(x1 + GRID), cols_), gy1 = std::min<long>(cell(y1 + GRID), rows_);
        for (long gy = cell(y0); gy < gy1; ++gy)
            for (long gx = cell(x0); gx < gx1; ++gx) f(cells_[gy * cols_ + gx]);
    }

    double w_, h_;
    long cols_, rows_;
    std::vector<std::vector<int>> cells_;
    std::vector<int> seq_;
    std::vector<char> present_;
    std::vector<Box> boxes_;
    std::vector<unsigned> seen_;
    unsigned stamp_ = 0;
};

// Lines close above or below each other, of the same height and aligned left, right or centre, share a
// box; returns the boxes as lists of line indexes, in the order of their first line.
std::vector<std::vector<int>> group_into_boxes(const std::vector<TextLine>& lines, double w, double h) {
    const int n = static_cast<int>(lines.size());
    Plane plane(w, h);
    for (int i = 0; i < n; ++i) plane.add(i, box_of(lines[i]));

    std::vector<std::vector<int>> boxes;
    std::vector<int> box_of_line(n, -1);
    std::vector<int> members;
    std::vector<char> taken(n, 0);
    for (int i = 0; i < n; ++i) {
        const Box me = box_of(lines[i]);
        const double d = LINE_MARGIN * me.height();
        members.assign(1, i);
        plane.find({me.x0, me.y0 - d, me.x1, me.y1 + d}, [&](int j) {
            const Box o = box_of(lines[j]);
            const bool same_height = std::abs(o.height() - me.height()) <= d;
            const bool left = std::abs(o.x0 - me.x0) <= d;
            const bool right = std::abs(o.x1 - me.x1) <= d;
            const bool centre = std::abs((o.x0 + o.x1) / 2 - (me.x0 + me.x1) / 2) <= d;
            if (!same_height || !(left || right || centre)) return;
            members.push_back(j);
            if (box_of_line[j] >= 0) {
                const auto& old = boxes[box_of_line[j]];
                members.insert(members.end(), old.begin(), old.end());
                box_of_line[j] = -1;
            }
        });
        std::vector<int> box;
        for (int m : members) {
            if (taken[m]) continue;
            taken[m] = 1;
            box.push_back(m);
        }
        for (int m : box) {
            taken[m] = 0;
            box_of_line[m] = static_cast<int>(boxes.size());
        }
        boxes.push_back(std::move(box));
    }

    std::vector<std::vector<int>> out;
    std::vector<char> done(boxes.size(), 0);
    for (int i = 0; i < n; ++i) {
        const int b = box_of_line[i];
        if (b < 0 || done[b]) continue;
        done[b] = 1;
        out.push_back(std::move(boxes[b]));
    }
    return out;
}

struct Node {
    Box box;
    int line_box = -1;          // index into the boxes for a leaf
    std::vector<int> children;  // node ids for a group
};

// Merges the two nodes whose enclosing box wastes the least area, first among pairs with nothing in
// between, until one node is left; returns the top nodes (one, unless there was nothing to merge).
std::vector<int> group_hierarchically(std::vector<Node>& nodes, double w, double h) {
    using Entry = std::tuple<bool, double, int, int>;
    const auto area_between = [&](int a, int b) {
        const Box &p = nodes[a].box, &q = nodes[b].box;
        const double x0 = std::min(p.x0, q.x0), y0 = std::min(p.y0, q.y0);
        const double x1 = std::max(p.x1, q.x1), y1 = std::max(p.y1, q.y1);
        return (x1 - x0) * (y1 - y0) - p.width() * p.height() - q.width() * q.height();
    };
    const int leaves = static_cast<int>(nodes.size());
    std::vector<Entry> heap;
    heap.reserve(static_cast<size_t>(leaves) * (leaves - 1) / 2 + 1);
    for (int i = 0; i < leaves; ++i)
        for (int j = i + 1; j < leaves; ++j) heap.emplace_back(false, area_between(i, j), i, j);
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue(std::greater<Entry>(),
                                                                              std::move(heap));
    Plane plane(w, h);
    for (int i = 0; i < leaves; ++i) plane.add(i, nodes[i].box);
    std::vector<char> done(leaves, 0);
    while (!queue.empty()) {
        // Named variables, not a structured binding: the lambda below captures a and b, which C++20
        // compilers before clang 16 refuse for bindings.
        bool skip_between = false;
        double d = 0;
        int a = 0, b = 0;
        std::tie(skip_between, d, a, b) = queue.top();
        queue.pop();
        if (done[a] || done[b]) continue;
        if (!skip_between) {
            const Box &p = nodes[a].box, &q = nodes[b].box;
            const Box both{std::min(p.x0, q.x0), std::min(p.y0, q.y0), std::max(p.x1, q.x1),
                           std::max(p.y1, q.y1)};
            bool between = false;
            plane.find(both, [&](int id) { between = between || (id != a && id != b); });
            if (between) {
                queue.emplace(true, d, a, b);
                continue;
            }
        }
        Node group;
        group.box = nodes[a].box;
        group.box.expand(nodes[b].box);
        group.children = {a, b};
        const int g = static_cast<int>(nodes.size());
        nodes.push_back(std::move(group));
        done.push_back(0);
        plane.remove(a);
        plane.remove(b);
        done[a] = done[b] = 1;
        for (int other : plane.members()) queue.emplace(false, area_between(g, other), g, other);
        plane.add(g, nodes[g].box);
    }
    return plane.members();
}

// Orders each group's two parts top left first, depth first, and lists the boxes in that order.
void list_boxes(std::vector<Node>& nodes, int id, std::vector<int>& out) {
    Node& n = nodes[id];
    if (n.children.empty()) {
        out.push_back(n.line_box);
        return;
    }
    const auto key = [&](int c) {
        const Box& b = nodes[c].box;
        return (1 - BOXES_FLOW) * b.x0 - (1 + BOXES_FLOW) * (b.y0 + b.y1);
    };
    // Children are ordered after their own parts are (the order does not depend on it, only ties do).
    std::stable_sort(n.children.begin(), n.children.end(), [&](int a, int b) { return key(a) < key(b); });
    const std::vector<int> children = n.children;
    for (int c : children) list_boxes(nodes, c, out);
}

std::vector<TextLine> simple_order(std::vector<TextLine> lines) {
    std::stable_sort(lines.begin(), lines.end(), [](const TextLine& a, const TextLine& b) {
        return a.y1 != b.y1 ? a.y1 > b.y1 : a.x0 < b.x0;
    });
    return lines;
}

}  // namespace

std::vector<TextLine> reading_order(std::vector<TextLine> lines, double page_width, double page_height) {
    if (lines.size() < 2) return lines;
    if (lines.size() > MAX_LINES) return simple_order(std::move(lines));
    if (!(page_width >= 0 && page_width <= MAX_PAGE_SIDE && page_height >= 0 && page_height <= MAX_PAGE_SIDE))
        return simple_order(std::move(lines));

    // Lines without area stay out of the boxes and come last, as the reference lists them.
    std::vector<TextLine> flat, empties;
    for (auto& l : lines) (l.x1 - l.x0 <= 0 || l.y1 - l.y0 <= 0 ? empties : flat).push_back(std::move(l));

    std::vector<std::vector<int>> boxes = group_into_boxes(flat, page_width, page_height);
    if (boxes.size() > MAX_BOXES) {
        std::vector<TextLine> out = simple_order(std::move(flat));
        for (auto& l : empties) out.push_back(std::move(l));
        return out;
    }

    std::vector<Node> nodes;
    for (size_t b = 0; b < boxes.size(); ++b) {
        Node n;
        n.box = box_of(flat[boxes[b][0]]);
        for (int i : boxes[b]) n.box.expand(box_of(flat[i]));
        n.line_box = static_cast<int>(b);
        nodes.push_back(std::move(n));
    }
    std::vector<int> order;
    for (int top : group_hierarchically(nodes, page_width, page_height)) list_boxes(nodes, top, order);

    std::vector<TextLine> out;
    out.reserve(flat.size() + empties.size());
    for (int b : order) {
        auto& members = boxes[b];
        std::stable_sort(members.begin(), members.end(),
                         [&](int x, int y) { return -flat[x].y1 < -flat[y].y1; });
        for (int i : members) out.push_back(std::move(flat[i]));
    }
    for (auto& l : empties) out.push_back(std::move(l));
    return out;
}

}  // namespace corvane
