#pragma once
// Callbacks bound to an object: invoking one calls the bound member function on the object.

template <typename Argument>
class IDelegate1 {
public:
    virtual void invoke(Argument argument) = 0;
    // Owners of a delegate (the debug menus' options) delete it through this interface.
    virtual ~IDelegate1() = default;
};

template <typename Owner, typename Argument>
class Delegate1 final : public IDelegate1<Argument> {
public:
    using Member = void (Owner::*)(Argument);

    Delegate1(Owner* object, Member member) : object(object), member(member) {}

    void invoke(Argument argument) override { (object->*member)(argument); }

    Owner* object;
    Member member;
};

template <typename First, typename Second>
class IDelegate2 {
public:
    virtual void invoke(First first, Second second) = 0;

protected:
    ~IDelegate2() = default;
};

template <typename Owner, typename First, typename Second>
class Delegate2 final : public IDelegate2<First, Second> {
public:
    using Member = void (Owner::*)(First, Second);

    Delegate2(Owner* object, Member member) : object(object), member(member) {}

    void invoke(First first, Second second) override { (object->*member)(first, second); }

    Owner* object;
    Member member;
};
