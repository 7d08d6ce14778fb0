#pragma once

#include <QList>
#include <QObject>
#include <QString>

namespace Controls {

// Stops the test program, naming the control, what it was looked for under and how many were
// found; the test log puts the running test function in front of it.
[[noreturn]] void notFoundOnce(
    const QObject* parent, const char* typeName, const QString& name, qsizetype found);

} // namespace Controls

// The one control of type T named `name` anywhere below `parent` (windows it owns included),
// found by objectName as the windows set it: child<QLineEdit>(window, "edtHN"). A control that
// is missing, or two controls with the same name and type, stop the test with both names: a
// silent first match could be another window's control.
template <typename T> T* child(const QObject* parent, const QString& name)
{
    if (!parent)
        Controls::notFoundOnce(parent, T::staticMetaObject.className(), name, 0);
    const QList<T*> found = parent->findChildren<T*>(name);
    if (found.size() != 1)
        Controls::notFoundOnce(parent, T::staticMetaObject.className(), name, found.size());
    return found.first();
}
