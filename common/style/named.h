#pragma once
// Gives a control its objectName where it is made, the name the tests and
// the language file find it by:
//     btn_OK = named(new QPushButton(this), "btn_OK");
#include <QString>

template <typename T>
T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}
