#pragma once

// Shared references to platform objects, and the exceptions of the platform.

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace platform {

/// Raised when a member is used through an empty reference.
class NilObjectException : public std::runtime_error {
public:
    NilObjectException() : std::runtime_error("NilObjectException: member used through a nil reference") {}
};

/// Raised when an index lies outside the bounds of an array or a collection.
class OutOfBoundsException : public std::out_of_range {
public:
    explicit OutOfBoundsException(const std::string &what = "OutOfBoundsException: index out of bounds")
        : std::out_of_range(what)
    {
    }
};

/// Raised when a file cannot be opened or read.
class IOException : public std::runtime_error {
public:
    explicit IOException(const std::string &what) : std::runtime_error("IOException: " + what) {}
};

/// A shared, reference-counted handle to an object with identity.
/// Comparing two handles compares the objects they refer to, not their contents;
/// using a member through an empty handle raises NilObjectException.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::shared_ptr<T> p) : m_p(std::move(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U *, T *>>>
    Ref(const Ref<U> &other) : m_p(other.shared())
    {
    }

    template <class... Args>
    static Ref make(Args &&...args)
    {
        return Ref(std::make_shared<T>(std::forward<Args>(args)...));
    }

    T *operator->() const { return &deref(); }
    T &operator*() const { return deref(); }
    T &deref() const
    {
        if (!m_p)
            throw NilObjectException();
        return *m_p;
    }
    T *get() const { return m_p.get(); }
    const std::shared_ptr<T> &shared() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool isNil() const { return m_p == nullptr; }

    template <class U>
    Ref<U> as() const
    {
        return Ref<U>(std::dynamic_pointer_cast<U>(m_p));
    }

    friend bool operator==(const Ref &a, const Ref &b) { return a.m_p == b.m_p; }
    friend bool operator==(const Ref &a, std::nullptr_t) { return a.m_p == nullptr; }

private:
    std::shared_ptr<T> m_p;
};

} // namespace platform
