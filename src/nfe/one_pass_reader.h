#pragma once

#include <string_view>

#include "nfe/NFe.h"

namespace quiral::nfe {

class FieldSelection;

// The one-pass XML reader: fills a document in one walk over its text, each element's value
// going to the model field its path names (one_pass_schema.h), where the search reader
// (XmlReader) looks for every field and group of the layout in turn.
//
// It reads only a plain document, whose reading by path is the same as the search reader's:
// tags well nested with nothing odd in them, CDATA and comments holding no '<', the groups
// each in its place and read once, fields written "<name>" and never inside another of the
// same name (letter case ignored), the items before "<total" as the search reader takes
// them, and no element of the tax reform's groups (IBSCBS, IS, their totals ...). For any
// other text, and wherever the search reader would raise an error, it returns false and the
// caller reads the text with XmlReader.
//
// `text` is a document's text as XmlReader::prepareText gives it; `nfe` a new document at
// its initial values, which holds what was read on true and must be thrown away on false.
// `selection` limits the fields read as TagScanner::limitFields does.
bool readOnePass(NFe& nfe, std::string_view text, const FieldSelection* selection);

} // namespace quiral::nfe
