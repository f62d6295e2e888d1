#pragma once
// The intrusive doubly linked node of the effect pools. A list head is a node whose links
// point at itself when the list is empty; pooled objects move between heads without allocation.

namespace zen {

class zenList {
public:
    zenList() : prev(this), next(this) {}
    zenList(const zenList&) = delete;
    zenList& operator=(const zenList&) = delete;

    // Links `node` in at the tail of this list.
    virtual void append(zenList* node) {
        node->prev = prev;
        node->next = this;
        prev->next = node;
        prev = node;
    }
    // Takes this node out of its list (a pooled class also resets itself).
    virtual void unlink() { detach(); }

    bool empty() const { return next == this; }
    zenList* first() const { return next; }
    void detach() {
        prev->next = next;
        next->prev = prev;
        prev = next = this;
    }
    // Moves every node of `from` to the tail of this list, in order.
    void takeAll(zenList& from) {
        if (from.empty()) return;
        zenList* head = from.next;
        zenList* tail = from.prev;
        head->prev = prev;
        prev->next = head;
        tail->next = this;
        prev = tail;
        from.prev = from.next = &from;
    }
    // A list head is a node itself; its own links say nothing of where its owner lives.
    void makeEmpty() { prev = next = this; }

    zenList* prev;
    zenList* next;
};

}  // namespace zen
