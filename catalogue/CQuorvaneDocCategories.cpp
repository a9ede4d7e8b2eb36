// The category tree of a document. Until the category readers are in place a
// catalogue opens without its categories.
#include "catalogue/CQuorvaneDoc.h"

bool CQuorvaneDoc::LoadCategories() { return true; }
