// SPDX-License-Identifier: MIT

#include "platform/user-defaults.h"

#include "platform/failure.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>

#if defined(Q_OS_MACOS)
#include <CoreFoundation/CoreFoundation.h>

namespace {

// Releases a Core Foundation object that a Create or Copy call handed over.
template <typename Reference> class Owned {
public:
    explicit Owned(Reference reference)
        : m_reference(reference)
    {
    }
    ~Owned()
    {
        // CFRelease must not be given null, which is what a Copy call returns when it finds
        // nothing.
        if (m_reference)
            CFRelease(m_reference);
    }
    // A copy would release the same reference a second time.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    [[nodiscard]] Reference get() const { return m_reference; }

private:
    Reference m_reference;
};

// Picks the conversion by the value's Core Foundation type and calls itself for the elements of an
// array, so nested lists come out as nested QVariantLists. The value stays the caller's: nothing
// is released here.
QVariant variantOf(CFPropertyListRef value)
{
    const CFTypeID type = CFGetTypeID(value);
    if (type == CFStringGetTypeID())
        return QString::fromCFString(static_cast<CFStringRef>(value));
    if (type == CFArrayGetTypeID()) {
        const auto array = static_cast<CFArrayRef>(value);
        QVariantList list;
        const CFIndex count = CFArrayGetCount(array);
        for (CFIndex i = 0; i < count; ++i)
            list.append(variantOf(CFArrayGetValueAtIndex(array, i)));
        return list;
    }
    // A CFBoolean has a type of its own, apart from CFNumber, so a flag stays a bool and does not
    // turn into 0 or 1.
    if (type == CFBooleanGetTypeID())
        return static_cast<bool>(CFBooleanGetValue(static_cast<CFBooleanRef>(value)));
    if (type == CFNumberGetTypeID()) {
        // Integers become doubles too: a stored 3 reads as 3.0, and whole numbers stay exact up to
        // 2 to the power of 53.
        double number = 0;
        CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberDoubleType, &number);
        return number;
    }
    if (type == CFDataGetTypeID()) {
        const auto data = static_cast<CFDataRef>(value);
        return QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)),
                          static_cast<qsizetype>(CFDataGetLength(data)));
    }
    if (type == CFDateGetTypeID())
        return QDateTime::fromCFDate(static_cast<CFDateRef>(value));
    // The contents are not converted; the empty map still tells a dictionary from the invalid
    // QVariant that ends this function.
    if (type == CFDictionaryGetTypeID())
        return QVariantMap();
    return {};
}

} // namespace

namespace user_defaults {

QString applicationDomain()
{
    CFBundleRef bundle = CFBundleGetMainBundle();
    // Owned by the bundle: not released here.
    CFStringRef identifier = bundle ? CFBundleGetIdentifier(bundle) : nullptr;
    return identifier ? QString::fromCFString(identifier) : QCoreApplication::applicationName();
}

QVariantHash read(const QString& domain, const QString& prefix)
{
    // toCFString hands over a new string, which the caller has to release.
    const Owned<CFStringRef> application(domain.toCFString());
    const Owned<CFArrayRef> keys(
        CFPreferencesCopyKeyList(application.get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
    QVariantHash entries;
    // The key list is null when the domain has no entries; the count is then 0 and the result an
    // empty hash.
    const CFIndex count = keys.get() ? CFArrayGetCount(keys.get()) : 0;
    for (CFIndex i = 0; i < count; ++i) {
        // The key belongs to the array, so it is valid as long as keys lives and is not released
        // here.
        const auto key = static_cast<CFStringRef>(CFArrayGetValueAtIndex(keys.get(), i));
        const QString name = QString::fromCFString(key);
        if (!name.startsWith(prefix))
            continue;
        // The value comes from a separate call after the key list, so the entry may be gone by
        // then and the result null.
        const Owned<CFPropertyListRef> value(
            CFPreferencesCopyValue(key, application.get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost));
        // With the prefix "ab." the key "ab.list" is entered as "list"; a key equal to the prefix
        // is entered under the empty text.
        if (value.get())
            entries.insert(name.mid(prefix.size()), variantOf(value.get()));
    }
    return entries;
}

bool write(const QString& domain, const QString& key, const QStringList& list)
{
    const Owned<CFMutableArrayRef> array(
        CFArrayCreateMutable(kCFAllocatorDefault, static_cast<CFIndex>(list.size()), &kCFTypeArrayCallBacks));
    for (const QString& text : list) {
        const Owned<CFStringRef> element(text.toCFString());
        // The array's callbacks retain what is appended, so the element outlives the release at
        // the end of this round.
        CFArrayAppendValue(array.get(), element.get());
    }
    const Owned<CFStringRef> application(domain.toCFString());
    const Owned<CFStringRef> name(key.toCFString());
    // This changes the value only in the process's view of the preferences; the synchronizing call
    // below writes it out and tells whether that worked. An empty list is stored as an empty
    // array, whereas a null value would remove the key.
    CFPreferencesSetValue(name.get(), array.get(), application.get(), kCFPreferencesCurrentUser,
                          kCFPreferencesAnyHost);
    return CFPreferencesSynchronize(application.get(), kCFPreferencesCurrentUser, kCFPreferencesAnyHost);
}

} // namespace user_defaults

#else

namespace {

// Being noreturn lets read and write below end without returning a value.
[[noreturn]] void noUserDefaults()
{
    throw Failure(QStringLiteral("this system has no user defaults: they are macOS's"));
}

} // namespace

namespace user_defaults {

QString applicationDomain()
{
    return QCoreApplication::applicationName();
}

QVariantHash read(const QString& /*domain*/, const QString& /*prefix*/)
{
    noUserDefaults();
}

bool write(const QString& /*domain*/, const QString& /*key*/, const QStringList& /*list*/)
{
    noUserDefaults();
}

} // namespace user_defaults

#endif
