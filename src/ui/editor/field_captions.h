#pragma once

#include <QString>

// The caption of an entry's text field by its position in the entry line
// (0 = Title ... 5 = Genre): the label of the field in the editor and the
// defaults window, and the name a message gives the field.
QString fieldCaption(int entryField);
