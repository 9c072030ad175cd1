/*
 * Keeps string keys in a binary search tree whose subtrees differ in height by at most one, so
 * lookups and insertions take logarithmic time. Insertion descends recursively to an empty link,
 * then adjusts the balance marks on the way back up and rotates where one side has become two
 * levels higher. Rotations move the owning pointers and not the nodes, so a node pointer handed
 * out stays valid until the tree is cleared or destroyed. Single nodes cannot be removed.
 */
#pragma once
// A height-balanced search tree keyed by strings compared byte by byte. Each node carries
// a value of type T; the tree owns its nodes and their values.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace tessaline::shell {

template <typename T> class TAVLStringTree {
public:
    // Which subtree is one level higher; the heights themselves are not stored.
    enum class Balance : uint8_t { Even = 0, LeftHigher = 1, RightHigher = 2 };

    struct Node {
        // Must not be changed through a returned node, as its place in the tree depends on it.
        std::string key;
        T value{};
        Balance balance = Balance::Even;
        std::unique_ptr<Node> left, right;
    };

    // The node with the key, and whether it was created now (an existing node is left as
    // it is).
    std::pair<Node*, bool> insert(std::string_view key) {
        Node* found = nullptr;
        bool created = false;
        insertAt(root_, key, found, created);
        if (created) ++count_;
        return {found, created};
    }

    // The node can be written to even though the method is const, so callers can change its value
    // in place.
    Node* find(std::string_view key) const {
        Node* n = root_.get();
        while (n) {
            const int c = compare(key, n->key);
            if (c == 0) return n;
            n = c < 0 ? n->left.get() : n->right.get();
        }
        return nullptr;
    }

    // Calls `visit` for every node in key order.
    void walk(const std::function<void(const Node&)>& visit) const { walkFrom(root_.get(), visit); }

    void clear() {
        // Destroys all nodes through their owners, so every node pointer obtained earlier dangles
        // afterwards.
        root_.reset();
        count_ = 0;
    }

    std::size_t count() const { return count_; }
    const Node* root() const { return root_.get(); }

private:
    // Negative, zero or positive as `a` sorts before, equals or follows `b`; a prefix sorts before
    // the longer string. Insertion and lookup must share this order.
    static int compare(std::string_view a, std::string_view b) {
        // std::char_traits<char> orders bytes as unsigned values.
        return a.compare(b);
    }

    // Returns whether the subtree grew higher.
    static bool insertAt(std::unique_ptr<Node>& at, std::string_view key, Node*& found, bool& created) {
        // `at` is the parent's own link (or the root), so filling it hooks the new node into the
        // tree.
        if (!at) {
            at = std::make_unique<Node>();
            at->key = std::string(key);
            found = at.get();
            created = true;
            return true;
        }
        const int c = compare(key, at->key);
        if (c == 0) {
            found = at.get();
            return false;
        }
        if (c < 0) {
            // If the subtree kept its height, no balance mark from here up to the root can change.
            if (!insertAt(at->left, key, found, created)) return false;
            switch (at->balance) {
            case Balance::RightHigher:
                // The lower side caught up, so the height of this subtree is unchanged and the
                // climb ends.
                at->balance = Balance::Even;
                return false;
            case Balance::Even:
                // Still within the limit, but this subtree is now one level higher and the parent
                // has to adjust too.
                at->balance = Balance::LeftHigher;
                return true;
            case Balance::LeftHigher:
                // The rotation brings the subtree back to its height before the insertion, so
                // nothing above is affected.
                rebalanceLeft(at);
                return false;
            }
        } else {
            if (!insertAt(at->right, key, found, created)) return false;
            switch (at->balance) {
            case Balance::LeftHigher:
                at->balance = Balance::Even;
                return false;
            case Balance::Even:
                at->balance = Balance::RightHigher;
                return true;
            case Balance::RightHigher:
                rebalanceRight(at);
                return false;
            }
        }
        return false;
    }

    // The left subtree of `at` is two levels higher than its right one.
    static void rebalanceLeft(std::unique_ptr<Node>& at) {
        std::unique_ptr<Node> a = std::move(at);
        std::unique_ptr<Node> b = std::move(a->left);
        // After an insertion `b` leans one way or the other, never Even. Inserting "c", "b", "a"
        // comes here: "b" rises and takes "a" and "c" as children.
        if (b->balance == Balance::LeftHigher) { // single right rotation
            // Has to precede the assignment to b->right below, which would otherwise destroy that
            // subtree.
            a->left = std::move(b->right);
            a->balance = Balance::Even;
            b->balance = Balance::Even;
            b->right = std::move(a);
            at = std::move(b);
            return;
        }
        // The new key lies between `b` and `a`, so the middle node `c` rises above both. Inserting
        // "c", "a", "b" puts "b" on top.
        std::unique_ptr<Node> c = std::move(b->right); // double rotation
        b->right = std::move(c->left);
        a->left = std::move(c->right);
        // `c` gives its left subtree to `b` and its right one to `a`. Whichever gets the shorter
        // of the two leans the other way, so this must be read before c->balance is reset.
        b->balance = c->balance == Balance::RightHigher ? Balance::LeftHigher : Balance::Even;
        a->balance = c->balance == Balance::LeftHigher ? Balance::RightHigher : Balance::Even;
        c->balance = Balance::Even;
        c->left = std::move(b);
        c->right = std::move(a);
        at = std::move(c);
    }

    // The mirror image of rebalanceLeft(): the right subtree is two levels higher, and left and
    // right swap roles throughout.
    static void rebalanceRight(std::unique_ptr<Node>& at) {
        std::unique_ptr<Node> a = std::move(at);
        std::unique_ptr<Node> b = std::move(a->right);
        if (b->balance == Balance::RightHigher) { // single left rotation
            a->right = std::move(b->left);
            a->balance = Balance::Even;
            b->balance = Balance::Even;
            b->left = std::move(a);
            at = std::move(b);
            return;
        }
        std::unique_ptr<Node> c = std::move(b->left);
        b->left = std::move(c->right);
        a->right = std::move(c->left);
        b->balance = c->balance == Balance::LeftHigher ? Balance::RightHigher : Balance::Even;
        a->balance = c->balance == Balance::RightHigher ? Balance::LeftHigher : Balance::Even;
        c->balance = Balance::Even;
        c->right = std::move(b);
        c->left = std::move(a);
        at = std::move(c);
    }

    // Left subtree, node, right subtree gives ascending keys; the recursion goes no deeper than
    // the height of the tree.
    static void walkFrom(const Node* n, const std::function<void(const Node&)>& visit) {
        if (!n) return;
        walkFrom(n->left.get(), visit);
        visit(*n);
        walkFrom(n->right.get(), visit);
    }

    std::unique_ptr<Node> root_;
    std::size_t count_ = 0;
};

} // namespace tessaline::shell
