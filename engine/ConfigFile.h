#pragma once
// A configuration file read whole into a table of upper-cased keys and value
// texts. File format: "key = value" pairs separated by white space (several
// per line or one over several lines); text not joined to an '=' is ignored.
// Keys are case-insensitive; values keep their case. A missing key reads as
// 0, 0.0, false or "" without a message. Failures are printed on the console
// and leave the table empty.

#include <list>
#include <map>
#include <string>

class ConfigFile
{
public:
    ConfigFile();
    explicit ConfigFile(const char* fileName);

    void loadConfigFile(const char* fileName);
    void separateTokens(const char* text, std::list<std::string>& tokens);
    void clear();

    std::string getVarAsString(const char* key);
    std::string getVarAsString(const std::string& key);
    float getVarAsFloat(const char* key);
    float getVarAsFloat(const std::string& key);
    int getVarAsInt(const char* key);
    int getVarAsInt(const std::string& key);
    bool getVarAsBool(const char* key);
    bool getVarAsBool(const std::string& key);
    bool variableExists(const char* key);
    bool variableExists(const std::string& key);

private:
    std::map<std::string, std::string> variables;
};
