#pragma once
// A fixed-capacity array of pointers. Entries at or beyond the count are not in use but keep
// what was last stored there. Misuse (an index out of range, a full array) is ignored.

template <typename T>
class NArray {
public:
    explicit NArray(int capacity) : capacity(capacity > 0 ? capacity : 0), items(new T*[this->capacity]()) {}
    virtual ~NArray() { delete[] items; }
    NArray(const NArray&) = delete;
    NArray& operator=(const NArray&) = delete;

    virtual bool contains(T* item) { return indexOf(item, 0) >= 0; }
    virtual int indexOf(T* item) { return indexOf(item, 0); }
    virtual int indexOf(T* item, int from) {
        if (item == nullptr) return -1;
        for (int i = from > 0 ? from : 0; i < count; ++i) {
            if (items[i] == item) return i;
        }
        return -1;
    }
    virtual void set(int index, T* item) {
        if (index < 0 || index > capacity - 1) return;
        items[index] = item;
        if (count < index + 1) count = index + 1;
    }
    // Returns the count before the call, also when the array is full and nothing was stored.
    virtual int add(T* item) {
        const int old = count;
        if (count < capacity) items[count++] = item;
        return old;
    }
    virtual void removeAll() { removeRange(0, count); }
    virtual void removeRange(int index, int n) {
        if (index < 0 || n <= 0 || index + n > count) return;
        for (int i = index; i < index + n; ++i) items[i] = nullptr;
        for (int i = index + n; i < count; ++i) items[i - n] = items[i];
        count -= n;
    }
    virtual void remove(T* item) { removeAt(indexOf(item)); }
    virtual void removeAt(int index) {
        if (index < 0 || index > count - 1) return;
        for (int i = index + 1; i < count; ++i) items[i - 1] = items[i];
        --count;
    }
    virtual void insert(int index, T* item) {
        if (index < count) {
            insertAt(index, item);
        } else {
            add(item);
        }
    }
    virtual void insertAt(int index, T* item) {
        if (index < 0 || index >= count || count >= capacity) return;
        for (int i = count; i > index; --i) items[i] = items[i - 1];
        items[index] = item;
        ++count;
    }
    // The capacity, not the count, bounds the index.
    virtual T* get(int index) { return index < 0 || index > capacity - 1 ? nullptr : items[index]; }
    virtual T* first() { return get(0); }
    virtual T* last() { return get(count - 1); }

    int capacity;
    int count = 0;
    T** items;
};
