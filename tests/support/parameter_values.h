// Plain parameter values as tests hand them around: one per parameter row of
// metadata/parameters.h, by row position. A list of values must name every
// row: one that misses a value does not compile, so a new parameter stops
// the build at each list instead of getting a silent zero. Tests that care
// about one parameter start from the defaults and change that one by id.
#pragma once

#include <array>
#include <cstdint>

#include "metadata/parameters.h"

namespace test {

class Values : public std::array<float, parameterCount> {
public:
    constexpr Values()
        : Values(defaults())
    {
    }  // every row at its default
    template<typename... V>
    requires(sizeof...(V) == parameterCount) constexpr Values(V... values)
        : std::array<float, parameterCount>{static_cast<float>(values)...}
    {
    }
    constexpr Values(const float (&values)[parameterCount])
    {
        for (uint64_t k = 0; k < parameterCount; ++k)
            (*this)[k] = values[k];
    }

    // Every row at its default.
    static constexpr Values defaults()
    {
        Values values = fill(0.0f);
        for (uint64_t k = 0; k < parameterCount; ++k)
            values[k] = static_cast<float>(parameterRows[k].def);
        return values;
    }
    // Every row at one value (a marker a refused call must leave alone).
    static constexpr Values fill(float value)
    {
        Values values{zero{}};
        for (float& v : values)
            v = value;
        return values;
    }

    // These values with the parameter of this id at plain.
    constexpr Values with(ParameterId id, float plain) const
    {
        Values changed = *this;
        changed.of(id) = plain;
        return changed;
    }
    constexpr float& of(ParameterId id) { return (*this)[parameterPositionOf(id)]; }
    constexpr float of(ParameterId id) const { return (*this)[parameterPositionOf(id)]; }

    // As the product's interfaces take value sets.
    const float (&asArray() const)[parameterCount] { return *reinterpret_cast<const float(*)[parameterCount]>(data()); }
    float (&asArray())[parameterCount] { return *reinterpret_cast<float(*)[parameterCount]>(data()); }

private:
    struct zero { };
    constexpr explicit Values(zero)
        : std::array<float, parameterCount>{}
    {
    }
};

// The defaults with one parameter changed.
inline constexpr Values defaultsWith(ParameterId id, float plain)
{
    return Values::defaults().with(id, plain);
}

}  // namespace test
