// Connects the official MCP client to `<executable> --mcp` over standard input and output,
// runs the protocol's handshake, lists the tools and calls each, then prints one JSON object
// with what it saw. Usage: node client.mjs <executable>
import { Client } from "@modelcontextprotocol/sdk/client/index.js";
import { StdioClientTransport } from "@modelcontextprotocol/sdk/client/stdio.js";

const executable = process.argv[2];
const transport = new StdioClientTransport({
  command: executable,
  args: ["--mcp"],
  env: { ...process.env },
  stderr: "pipe",
});
const client = new Client({ name: "qor-mcp-test", version: "1.0.0" });
await client.connect(transport);
const listed = await client.listTools();
const spoken = await client.callTool({ name: "speak", arguments: { text: "hello" } });
const asked = await client.callTool({ name: "ask_user_by_voice", arguments: { question: "Ready?", timeout_sec: 5 } });
const unknown = await client.callTool({ name: "no_such_tool", arguments: {} });
await client.ping();
console.log(JSON.stringify({
  server: client.getServerVersion(),
  capabilities: client.getServerCapabilities(),
  tools: listed.tools.map((tool) => tool.name),
  spoken,
  asked,
  unknown,
}));
await client.close();
