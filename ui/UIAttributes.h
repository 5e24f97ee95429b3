#pragma once

#include <map>
#include <string>

namespace VSTGUI {

// The attributes of one element of a description, by name.
class UIAttributes
{
public:
	bool hasAttribute (const std::string& name) const { return m_values.count (name) != 0; }
	// Null when absent.
	const std::string* getAttributeValue (const std::string& name) const;
	void setAttribute (const std::string& name, const std::string& value)
	{
		m_values[name] = value;
	}
	void removeAttribute (const std::string& name) { m_values.erase (name); }
	// Overwrites this set's values with every value of other.
	void overrideWith (const UIAttributes& other);

	bool getBooleanAttribute (const std::string& name, bool& value) const;
	bool getIntegerAttribute (const std::string& name, int32_t& value) const;
	bool getDoubleAttribute (const std::string& name, double& value) const;
	// Two numbers separated by a comma ("20, 15").
	bool getPointAttribute (const std::string& name, double& x, double& y) const;

	const std::map<std::string, std::string>& values () const { return m_values; }

private:
	std::map<std::string, std::string> m_values;
};

} // namespace VSTGUI
