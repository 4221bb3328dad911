#pragma once

#include <QString>

// The address the semantic client posts to: the "URL" setting of section "Semantic" or,
// when that is empty, the built-in service on a free loopback port. The built-in service
// starts at the first call that needs it and runs until the program ends. Empty when it
// could not start.
QString SemanticServiceUrl();
