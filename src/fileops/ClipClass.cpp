/*
 * Sets the clipboard back to copying and forgets its paths.
 */
#include "ClipClass.h"

void ClipClass::Reset() {
    ClipMode = kCopy;
    ClipText = QStringLiteral("'");
    ListOfTexts.clear();
}
