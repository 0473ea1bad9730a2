/*
 * Returns the codec looked up by its MIB number at each call.
 */
#include "LocalCodec.h"

#include <QTextCodec>

QTextCodec* LocalCodec()
{
    return QTextCodec::codecForMib(106); // UTF-8
}
