/*
 * Defines an empty type and includes nothing, so it depends on no other header.
 */
#pragma once

struct Record {};
