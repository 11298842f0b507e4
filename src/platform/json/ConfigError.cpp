/*
 * Builds an error's text; an empty field drops its colon too.
 */
#include "platform/json/ConfigError.h"

std::string ConfigError::Text() const { return file + ": " + (field.empty() ? "" : field + ": ") + rule; }
